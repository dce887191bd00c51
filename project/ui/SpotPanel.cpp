/*
 * FilmStripView is a one-row table whose cells StripDelegate paints with dgDrawCell, for the spot
 * row the view was last given by showSpot. SpotPanel stacks eight info labels above the strip and
 * fills both from the SpotInfo that the core's CreateInfoSpot computes from MainState. The panel
 * and the strip stay hidden until such a call finds a visible spot.
 */
#include "project/ui/SpotPanel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

class StripDelegate : public QStyledItemDelegate {
public:
    StripDelegate(MainState& s, const FilmStripView& view, QObject* parent)
        : QStyledItemDelegate(parent), s_(s), view_(view) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The delegate reads the row from the view at paint time, so a new showSpot takes effect
        // on the next repaint without a new delegate.
        dgDrawCell(*p, s_, view_.row(), index.column(), option.rect);
    }

private:
    MainState& s_;
    const FilmStripView& view_;
};

} // namespace

FilmStripView::FilmStripView(MainState& state, QWidget* parent) : QTableWidget(parent), s_(state) {
    setObjectName(QStringLiteral("dg"));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new StripDelegate(s_, *this, this));
    setRowCount(1);
    setColumnCount(1);
}

void FilmStripView::showSpot(int row, const FilmStripLayout& layout) {
    row_ = row;
    // At least one column is kept even when the layout has none; the strip is then hidden instead.
    setColumnCount(std::max(layout.columns, 1));
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, layout.cellWidth);
    setRowHeight(0, layout.cellHeight);
    setFixedHeight(layout.stripHeight);
    setVisible(layout.columns >= 1);
    viewport()->update();
}

void FilmStripView::wheelEvent(QWheelEvent* e) {
    QScrollBar* bar = horizontalScrollBar();
    // Vertical wheel movement is used first, and horizontal movement only when there is no
    // vertical. Each whole notch of 120 moves three single steps, and wheel up moves left: a delta
    // of 240 with a step of 20 lowers the value by 120. A delta under 120 moves nothing.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    bar->setValue(bar->value() - delta / 120 * bar->singleStep() * 3);
    e->accept();
}

SpotPanel::SpotPanel(MainState& state, QWidget* parent) : QWidget(parent), s_(state) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelSpotInfo = new QWidget(this);
    PanelSpotInfo->setObjectName(QStringLiteral("PanelSpotInfo"));
    auto* grid = new QGridLayout(PanelSpotInfo);
    grid->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 8; ++i) {
        lSpot[std::size_t(i)] = new QLabel(PanelSpotInfo);
        lSpot[std::size_t(i)]->setObjectName(QStringLiteral("lSpot%1").arg(i + 1));
        // Labels fill two columns of four: i modulo 4 gives the row and i divided by 4 the column,
        // so lSpot6 (i 5) lands at row 1, column 1.
        grid->addWidget(lSpot[std::size_t(i)], i % 4, i / 4);
    }
    outer->addWidget(PanelSpotInfo);
    dg = new FilmStripView(s_, this);
    outer->addWidget(dg);
    outer->addStretch(1);
    PanelSpotInfo->hide();
    dg->hide();
}

void SpotPanel::clear() {
    PanelSpotInfo->hide();
    for (QLabel* l : lSpot)
        l->clear();
    dg->hide();
}

void SpotPanel::CreateInfoSpot() {
    // Hidden first, so a spot that turns out not to be visible leaves no stale panel behind.
    PanelSpotInfo->hide();
    SpotInfo info = ::CreateInfoSpot(s_);
    // Frames are downloaded at most once per call and only when a callback is set; the info is
    // then computed again so it reflects the downloaded frames.
    if (info.offerFrameDownload && downloadFrames) {
        downloadFrames();
        info = ::CreateInfoSpot(s_);
    }
    if (!info.visible) {
        dg->hide();
        return;
    }
    for (std::size_t i = 0; i < lSpot.size(); ++i)
        lSpot[i]->setText(info.lSpot[i]);
    PanelSpotInfo->show();
    dg->showSpot(info.row, info.strip);
}
