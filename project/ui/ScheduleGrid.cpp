/*
 * Wraps a QTableWidget around the schedule held in MainState. CellDelegate paints every cell
 * through ListViewDGDrawCell, and clicks, current-cell changes and double clicks go to the core's
 * grid rules, which report whether anything changed. Only when they do does the widget rebuild
 * column widths, row count and row heights and repaint. The resizing_ flag is raised while rows
 * and the current cell are rebuilt, so the resulting currentCellChanged does not count as a
 * selection.
 */
#include "project/ui/ScheduleGrid.h"

#include "project/core/ScheduleCells.h"
#include "project/core/ScheduleGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(MainState& s, QObject* parent) : QStyledItemDelegate(parent), s_(s) {}
    // Paints the cell one pixel shorter and fills its bottom pixel row grey: for a row at y 0 with
    // height 20, the cell covers y 0 to 18 and the line lies on y 19.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The last pixel row is the grid's horizontal line.
        const QRect cell = option.rect.adjusted(0, 0, 0, -1);
        ListViewDGDrawCell(*p, s_, index.column(), index.row(), cell);
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                    QColor(0xA0, 0xA0, 0xA0));
    }

private:
    MainState& s_;
};

} // namespace

ScheduleGrid::ScheduleGrid(MainState& state, QWidget* parent) : QTableWidget(parent), s_(state) {
    setObjectName(QStringLiteral("ListViewDG"));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum section size of 1 lets the row heights from the core be as small as they need to
    // be.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CellDelegate(s_, this));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kGridColour);
    setPalette(pal);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!resizing_) ListViewDGSelectCell(row);
    });
    // A click also selects, because clicking the row that is already current emits no
    // currentCellChanged.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { ListViewDGSelectCell(row); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ListViewDGDblClick(); });
    ListViewDG_Initialize();
}

void ScheduleGrid::ListViewDG_Initialize() {
    // -1 marks that nothing is selected yet; resizeEvent relies on it to stretch only the second
    // column.
    s_.Schedule.ListViewDG_Select = -1;
    resizing_ = true;
    setColumnCount(2);
    setRowCount(1);
    setColumnWidth(0, kGridNumberColumnWidth);
    // The second column takes the rest of the viewport and is never less than 1 pixel: a 30-pixel
    // viewport with a 40-pixel number column still gives 1.
    setColumnWidth(1, std::max(1, viewport()->width() - kGridNumberColumnWidth));
    setRowHeight(0, SpotHeight_Normal);
    setCurrentCell(0, 0);
    resizing_ = false;
    viewport()->update();
}

void ScheduleGrid::ListViewDG_Resize() {
    // Does nothing when the core's ListViewDG_Resize reports no change.
    if (!::ListViewDG_Resize(s_.Schedule)) return;
    resizing_ = true;
    setColumnWidth(0, kGridNumberColumnWidth);
    setColumnWidth(1, std::max(1, viewport()->width() - kGridNumberColumnWidth));
    setRowCount(ListViewDGRowCount(s_.Schedule));
    applyRowHeights();
    resizing_ = false;
    viewport()->update();
}

void ScheduleGrid::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Rows outside the table are ignored; the current column is kept, or column 0 is used when
    // there is none.
    setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
}

void ScheduleGrid::ListViewDGSelectCell(int row) {
    if (!::ListViewDGSelectCell(s_.Schedule, row)) return;
    applyRowHeights();
    viewport()->update();
}

void ScheduleGrid::applyRowHeights() {
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, ListViewDGRowHeight(s_.Schedule, r));
}

void ScheduleGrid::ListViewDGDblClick() {
    // Resizes before emitting, so listeners see the grid already laid out with the opened row.
    if (!ListViewDGOpenRow(s_.Schedule)) return;
    ListViewDG_Resize();
    emit rowOpened(s_.Schedule.TabPRG_Select);
}

void ScheduleGrid::wheelEvent(QWheelEvent* e) {
    // Accepted without calling the base handler, so the event also stops here instead of passing
    // on to the parent.
    e->accept();
}

void ScheduleGrid::resizeEvent(QResizeEvent* e) {
    QTableWidget::resizeEvent(e);
    // Before any selection only the second column stretches; after one, a full ListViewDG_Resize
    // recomputes the rows.
    if (s_.Schedule.ListViewDG_Select < 0)
        setColumnWidth(1, std::max(1, viewport()->width() - kGridNumberColumnWidth));
    else
        ListViewDG_Resize();
}
