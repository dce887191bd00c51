// Binds the animation spot editor to the main window: its page on the "Animacja" button, the
// main window's preview, status bar and questions as the editor's ports, and the schedule
// grid's opened row to the editor's thumbnail.
#pragma once

#include <QObject>

struct MainState;
class AnimEditorPage;
class ScheduleGrid;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class AnimEditorBinding : public QObject {
    Q_OBJECT
public:
    // grid may be null (no grid to follow).
    AnimEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions, ScheduleGrid* grid);

    // The page as the main window holds it; null once the window dropped it.
    AnimEditorPage* page() const;

private:
    T_MainForm& form_;
};
