// The program's start: single instance, splash with its 17 steps, the windows, the texts.
#pragma once

#include <QString>

struct StartUpOptions {
    QString settingsPath;   // empty: the usual place
    int pauseMs = 100;      // the pause after each start-up step
    bool showWindow = true; // tests build the window without showing it
};

// Runs the program; returns its exit code.
int runProgram(int argc, char** argv);
