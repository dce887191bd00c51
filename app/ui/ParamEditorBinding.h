// Binds the parameter spot editor to the main window: its page on the "Parametry" button
// (the grid's double click and the add command open it for a parameter row), the main
// window's preview, status bar and questions as its ports, and the stored texts read from the
// connected display through the command client.
#pragma once

#include "displaylink/core/DisplayCommands.h"

#include <QObject>

#include <functional>

struct MainState;
class ParamEditorPage;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class ParamEditorBinding : public QObject {
    Q_OBJECT
public:
    // timings: the requests' time-outs of the moment (the display link's); unset: the
    // program's own.
    ParamEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                       std::function<CommandTimings()> timings = {});

    // The page as the main window holds it; null once the window dropped it.
    ParamEditorPage* page() const;

private:
    T_MainForm& form_;
};
