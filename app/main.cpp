#include "app/ui/StartUp.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
