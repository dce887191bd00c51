// The main window's task dialogs and the filters of its two save dialogs, as the language
// binding last set them.
//
// A caller copies its dialog, adds what only it knows (the displays found, a message of the
// moment) and asks. The order of the buttons and radio buttons set here gives the results the
// callers test: custom buttons 100, 101, 102, radio buttons 200, 201, ...
#pragma once

#include "base/core/QuestionPort.h"

#include <QString>

struct MainDialogs {
    ask::TaskDialog dialogNoFindLED;  // no display answered the search
    ask::TaskDialog dialogEditUser;   // the name prompts
    ask::TaskDialog StatusDialog;     // what a fetched display holds
    ask::TaskDialog TaskDialog;       // the kind of a new spot
    ask::TaskDialog TaskDialogDelete; // given its texts, never shown
    ask::TaskDialog dialogEXIT;       // the question before shut-down
    ask::TaskDialog DialogSzukajLED;  // how to find the display
    ask::TaskDialog dialogFindedLED;  // the displays found
    QString sSaveDialogGifFilter;     // the GIF export, in Qt's form
    QString SaveDialogFilter;         // saving the project under a new name, in Qt's form
    bool filled = false;
};

// The main window's dialogs; the first use before any binding fills them from the text table.
MainDialogs& mainDialogs();

// Empties and refills every dialog's buttons and radio buttons and sets its title,
// instruction and content from the text table; what a dialog has no text for stays its own.
void InitializeDialogs(MainDialogs& d);

// "Name (*.a)|*.a|All (*.*)|*.*" as Qt's file dialogs take it: "Name (*.a);;All (*.*)".
QString qtFileFilter(const QString& pipeFilter);
