// The project's use of its memory budget in the status bar ("Pamięć projektu: 312 MB z
// 2047 MB"), kept up to date while the program runs: the operator sees how much room is
// left before a rendering or a load is refused.
#pragma once

#include <QObject>

struct MainState;
class QLabel;
class T_MainForm;
class QStatusBar;

class ProjectBudgetBinding : public QObject {
    Q_OBJECT
public:
    ProjectBudgetBinding(QStatusBar& bar, const MainState& state);
    // In the window's status bar, in the window's language as soon as it changes.
    ProjectBudgetBinding(T_MainForm& form, const MainState& state);

    // Brings the label up to date (also on its timer).
    void refresh();
    QLabel* label() const { return label_; }

private:
    const MainState& s_;
    QLabel* label_;
};
