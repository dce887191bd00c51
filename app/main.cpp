#include "app/core/WindowSystem.h"
#include "app/ui/StartUp.h"
#include "base/core/TextTable.h"

#include <cstdio>
#include <cstring>

// Exits with one plain message when no window system is reachable; otherwise hands over to
// runProgram. Help and version options bypass the check.
int main(int argc, char** argv) {
    bool onlyText = false; // the help and version texts need no window
    for (int i = 1; i < argc; ++i)
        for (const char* o : {"-h", "--help", "-v", "--version", "--help-all"})
            onlyText = onlyText || std::strcmp(argv[i], o) == 0;
    if (!onlyText && !hasWindowSystem(currentWindowSystemEnvironment())) {
        // The text table is filled in Polish before the message is read from it.
        TTranslator::InitializeLanguage(Polski);
        std::fprintf(stderr, "pelorit: %s\n", TTranslator::Get(1211).toUtf8().constData());
        return 1;
    }
    return runProgram(argc, argv);
}
