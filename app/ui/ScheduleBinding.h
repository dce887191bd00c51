// Binds the schedule to the main window: a plain list of the spots in the left column and the
// schedule buttons ("+", "X", up, down, rename). The list stands in until the schedule grid
// takes the column over; everything it shows is read from the schedule's rows.
#pragma once

#include <QObject>

struct MainState;
class QListWidget;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class ScheduleBinding : public QObject {
    Q_OBJECT
public:
    ScheduleBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions);
    ~ScheduleBinding() override;

    QListWidget* list() const { return list_; }

private:
    void refill();
    void showRow(int row);

    T_MainForm& form_;
    MainState& s_;
    ask::QuestionPort& ask_;
    QListWidget* list_ = nullptr;
};
