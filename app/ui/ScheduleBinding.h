// Binds the schedule to the main window: the schedule grid in the left column, the schedule
// buttons ("+", "X", up, down, rename, GIF export), and the spot panel with its film strip
// in the bottom panel. Everything they show is read from the schedule's rows.
#pragma once

#include <QObject>

struct MainState;
class ScheduleGrid;
class SpotPanel;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class ScheduleBinding : public QObject {
    Q_OBJECT
public:
    ScheduleBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions);
    ~ScheduleBinding() override;

    ScheduleGrid* grid() const { return grid_; }
    SpotPanel* spotPanel() const { return panel_; }

    // The spot panel's rebuild, also after the moving frame is burned in.
    void CreateInfoSpot();

private:
    void refill();
    void showRow(int row);
    void openRow(int row);
    void spotDeleted();
    void moveShownSpot(void (*move)(MainState&));
    void btnSaveGIFClick();
    void Button1Click();

    T_MainForm& form_;
    MainState& s_;
    ask::QuestionPort& ask_;
    ScheduleGrid* grid_ = nullptr;
    SpotPanel* panel_ = nullptr;
};
