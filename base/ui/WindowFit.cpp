/*
 * Measures texts as the style and font draw them, and sets window and column sizes from those
 * measures. titleBarWidth and headerSectionWidth compute widths. keepTitleWhole raises a window's
 * minimum to its title's width without going below the layout's minimum. fitFileDialog widens the
 * file dialog's columns and places list, then sizes the dialog and its splitter within the
 * screen's free area. measureAfresh makes layouts ask for size hints again before such measures.
 */
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeView>

#include <algorithm>

namespace ui {

namespace {

// The title bar's icon, its three buttons and the padding around the title, as the common
// window managers draw them (measured under openbox and its default theme).
constexpr int kTitleBarDecoration = 110;

// Beside the detail view and the places list: the dialog's margins and the splitter handle.
constexpr int kFileDialogChrome = 40;
// The file dialog is made at least this tall, still capped by the screen.
constexpr int kFileDialogHeight = 500;

} // namespace

int headerSectionWidth(const QHeaderView& h, int section) {
    QStyleOptionHeader opt;
    opt.initFrom(&h);
    opt.section = section;
    opt.orientation = h.orientation();
    if (h.model()) opt.text = h.model()->headerData(section, h.orientation()).toString();
    opt.fontMetrics = h.fontMetrics();
    // The style's size for this section with its text. The sort indicator's margin and mark are
    // added so the column also fits the arrow.
    int width = h.style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), &h).width();
    if (h.isSortIndicatorShown())
        width += h.style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, &h) +
                 h.style()->pixelMetric(QStyle::PM_HeaderMarkSize, &opt, &h);
    return width;
}

int titleBarWidth(const QString& title) {
    QFont f = QApplication::font();
    f.setBold(true);
    // For example, a title measuring 200 px in bold needs a 310 px window.
    return QFontMetrics(f).horizontalAdvance(title) + kTitleBarDecoration;
}

void keepTitleWhole(QWidget& w) {
    const int title = titleBarWidth(w.windowTitle());
    // Equal minimum and maximum means a fixed width, which is only ever widened. A fixed 300 px
    // window whose title needs 350 becomes a fixed 350.
    if (w.minimumWidth() == w.maximumWidth()) {
        if (w.minimumWidth() < title) w.setFixedWidth(title);
        return;
    }
    // An explicit minimum width replaces the layout's: keep the larger of the two.
    int own = 0;
    if (QLayout* l = w.layout()) {
        // Invalidating drops cached hints, so the minimum reflects the current texts.
        l->invalidate();
        own = l->totalMinimumSize().width();
    }
    w.setMinimumWidth(std::max(own, title));
    // Only grows the window; a width already above the minimum is kept.
    if (w.width() < w.minimumWidth()) w.resize(w.minimumWidth(), w.height());
}

void measureAfresh(QWidget& window) {
    window.ensurePolished(); // the style's sizes, as the window will be shown
    // Child top-level windows lay themselves out, so only widgets inside this window are asked
    // again.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!w->isWindow()) w->updateGeometry();
    for (QLayout* l : window.findChildren<QLayout*>())
        l->invalidate();
    if (QLayout* l = window.layout()) {
        l->invalidate();
        l->activate();
    }
}

void fitFileDialog(QFileDialog& d) {
    int columns = 0;
    // When no child has this name, the step is skipped and columns stays 0.
    if (auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* h = tree->header();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            // A section is never narrowed, only widened to fit its head.
            h->resizeSection(i, std::max(h->sectionSize(i), headerSectionWidth(*h, i)));
            columns += h->sectionSize(i);
        }
        // Both frame edges and a vertical scroll bar are added, so the visible columns fit without
        // horizontal scrolling.
        columns +=
            2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    }
    int places = 0;
    auto* side = d.findChild<QListView*>(QStringLiteral("sidebar"));
    if (side && side->model()) {
        places = side->sizeHintForColumn(0) + 2 * side->frameWidth() +
                 side->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, side) + 2 * side->spacing();
    }
    const QScreen* screen = d.parentWidget() ? d.parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024 by 600 area is assumed.
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 600);
    int width = std::max(d.width(), places + columns + kFileDialogChrome);
    if (QLayout* l = d.layout()) width = std::max(width, l->totalMinimumSize().width());
    // For example, places 150 and columns 600 give 790 px with the 40 px chrome. The width is
    // raised to the current width or the layout's minimum if larger, then capped by the screen.
    // The height is at least 500, also capped.
    d.resize(std::min(width, room.width()), std::min(std::max(d.height(), kFileDialogHeight), room.height()));
    // The places list gets its measured width and the other pane gets the rest, at least 1. A 790
    // px dialog with places 150 splits 150 and 600.
    if (auto* split = d.findChild<QSplitter*>(QStringLiteral("splitter"));
        split && places > 0 && split->count() == 2)
        split->setSizes({places, std::max(1, d.width() - places - kFileDialogChrome)});
}

} // namespace ui
