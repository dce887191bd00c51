// The schedule grid (ListViewDG): two drawn columns, one row per spot, the expanded row 140
// pixels high with the spot's picture and data. It only binds the table's events to the
// grid rules and cell painters of the core; what a double click opens is left to whoever
// listens to rowOpened.
#pragma once

#include "project/core/MainState.h"

#include <QTableWidget>

class ScheduleGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ScheduleGrid(MainState& state, QWidget* parent = nullptr);

    // Start-up state: no project yet, one waiting row.
    void ListViewDG_Initialize();
    // After every schedule change, project load, connection and resize.
    void ListViewDG_Resize();
    // The grid's current row (TreeViewSelect).
    void selectRow(int row);
    // Opens the expanded row: it becomes the selected spot and rowOpened follows.
    void ListViewDGDblClick();

signals:
    void rowOpened(int row);

protected:
    void wheelEvent(QWheelEvent* e) override; // consumed: the grid does not scroll by wheel
    void resizeEvent(QResizeEvent* e) override;

private:
    void ListViewDGSelectCell(int row);
    void applyRowHeights();

    MainState& s_;
    bool resizing_ = false;
};
