// Binds the picture spot editor to the main window: its page on the "Obrazek" button, the
// main window's preview, status bar and questions as the editor's ports, the schedule grid's
// opened row to the editor's thumbnail, and the preview window's view buttons to its preview.
#pragma once

#include <QObject>

struct MainState;
class PictureEditorPage;
class ScheduleGrid;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class PictureEditorBinding : public QObject {
    Q_OBJECT
public:
    // grid may be null (no grid to follow).
    PictureEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions, ScheduleGrid* grid);

    // The page as the main window holds it; null once the window dropped it.
    PictureEditorPage* page() const;

private:
    T_MainForm& form_;
};
