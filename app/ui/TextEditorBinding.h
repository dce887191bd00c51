// Binds the text spot editor to the main window: its page on the "Tekst" button, the main
// window's preview, status bar and questions as the editor's ports, and the schedule grid's
// opened row to the editor's target list.
#pragma once

#include <QObject>

struct MainState;
class ScheduleGrid;
class T_MainForm;
class TextEditorPage;
namespace ask {
class QuestionPort;
}

class TextEditorBinding : public QObject {
    Q_OBJECT
public:
    // grid may be null (no grid to follow).
    TextEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions, ScheduleGrid* grid);

    // The page as the main window holds it; null once the window dropped it.
    TextEditorPage* page() const;

private:
    T_MainForm& form_;
};
