/*
 * Implements a stay-on-top transfer window: four labels, two progress bars, two painted logs side
 * by side (names on the left, sizes on the right) and one button. The setters change the widgets,
 * and Next, repaintProgress and showWindow repaint at once instead of waiting for the event loop.
 * While a transfer runs, the button only sets fdAnuluj_; once showResult has switched it to "OK",
 * the button hides the window. showWindow and hideWindow both leave that result mode.
 */
#include "displaylink/ui/TFormDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>

namespace {

// Only until the window manager has mapped the window; on a loaded machine that takes a while.
constexpr int kExposeWaitMs = 1000;

QFont logFont() {
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(12);
    return f;
}

// The logs' background: a dark tile with a faint grid, drawn here rather than shipped.
QPixmap backgroundTile() {
    // A 16x16 tile with lines on its last row and column, so tiled copies form a grid with a 16 px
    // pitch.
    QPixmap tile(16, 16);
    tile.fill(QColor(0x10, 0x24, 0x48));
    QPainter p(&tile);
    p.setPen(QColor(0x18, 0x30, 0x5c));
    p.drawLine(0, 15, 15, 15);
    p.drawLine(15, 0, 15, 15);
    return tile;
}

} // namespace

TransferLog::TransferLog(QWidget* parent) : QWidget(parent) {
    setFont(logFont());
    // The font's line height is the step for both laying out and scrolling lines.
    fontSize_ = QFontMetrics(font()).height();
    // paintEvent covers the whole rect with the tile, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TransferLog::clear() {
    lines_.clear();
    offset_ = 0;
    update();
}

void TransferLog::addLine(const QString& line) {
    lines_ << line;
    update();
}

void TransferLog::scrollLine() {
    // end is how far the text reaches below the widget, for example 30 lines × 20 px - 400 px =
    // 200 px; with fewer lines than fit, end is 0 and nothing scrolls.
    const int end = std::max(0, int(lines_.size()) * fontSize_ - height());
    if (offset_ < end) offset_ += fontSize_;
    update();
}

void TransferLog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The tile is rebuilt on every paint.
    p.drawTiledPixmap(rect(), backgroundTile());
    p.setPen(Qt::white);
    p.setFont(font());
    const int first = firstShownLine();
    for (int i = first; i < lines_.size(); ++i) {
        // Lines above the top get a negative y; drawing stops at the first line below the bottom.
        const int y = i * fontSize_ - offset_;
        if (y > height()) break;
        p.drawText(QRect(4, y, width() - 8, fontSize_), Qt::AlignLeft | Qt::AlignVCenter, lines_[i]);
    }
}

TFormDownload::TFormDownload(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormDownload"));
    setWindowTitle(QStringLiteral("Pelorit RGB"));
    setModal(false);
    setFixedSize(400, 518);

    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label2 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    Label3 = new QLabel(this);
    ProgressBar2 = new QProgressBar(this);
    Label4 = new QLabel(this);
    for (QProgressBar* b : {ProgressBar1, ProgressBar2}) {
        // The bars end up with a range of 0 to 1 and empty until setBarRange is called.
        b->setRange(0, 0);
        b->setTextVisible(false);
    }
    ProgressBar1->setMaximum(1);
    ProgressBar2->setMaximum(1);
    l->addWidget(Label1);
    l->addWidget(Label2);
    l->addWidget(ProgressBar1);
    l->addWidget(Label3);
    l->addWidget(ProgressBar2);
    l->addWidget(Label4);

    auto* logs = new QHBoxLayout;
    logs->setSpacing(0);
    rvMemoA = new TransferLog(this);
    // The left log is fixed at 280 px, and the right log takes the remaining width.
    rvMemoA->setFixedWidth(280);
    rvMemoB = new TransferLog(this);
    logs->addWidget(rvMemoA);
    logs->addWidget(rvMemoB, 1);
    l->addLayout(logs, 1);

    btAnuluj = new QPushButton(this);
    btAnuluj->setObjectName(QStringLiteral("btAnuluj"));
    btAnuluj->setAutoDefault(false);
    connect(btAnuluj, &QPushButton::clicked, this, &TFormDownload::btAnulujClick);
    l->addWidget(btAnuluj, 0, Qt::AlignCenter);
    // The loops fill and scroll the logs before the window is first shown.
    l->activate();
}

// Returns nullptr for an id that is not one of the four labels, and setLabel then ignores it.
QLabel* TFormDownload::label(LabelId id) const {
    switch (id) {
    case TransferView::Label1:
        return Label1;
    case TransferView::Label2:
        return Label2;
    case TransferView::Label3:
        return Label3;
    case TransferView::Label4:
        return Label4;
    }
    return nullptr;
}

QProgressBar* TFormDownload::bar(BarId id) const {
    // Any id other than ProgressBar1 selects ProgressBar2.
    return id == TransferView::ProgressBar1 ? ProgressBar1 : ProgressBar2;
}

void TFormDownload::setLabel(LabelId id, const QString& text) {
    if (QLabel* l = label(id)) l->setText(text);
}

void TFormDownload::setBarRange(BarId id, std::int64_t maximum) {
    // Each bar keeps its own shift, halving the maximum until it fits an int: 5,000,000,000 needs
    // a shift of 2 and becomes 1,250,000,000. max(1, …) turns a zero or negative maximum into a
    // range of 0 to 1.
    int& shift = shift_[id == TransferView::ProgressBar1 ? 0 : 1];
    shift = 0;
    while ((maximum >> shift) > INT_MAX)
        ++shift;
    bar(id)->setRange(0, int(std::max<std::int64_t>(1, maximum >> shift)));
}

void TFormDownload::setBarValue(BarId id, std::int64_t value) {
    QProgressBar* b = bar(id);
    const int shift = shift_[id == TransferView::ProgressBar1 ? 0 : 1];
    // The value is shifted the same way as the maximum and clamped to 0 to maximum, so overshoot
    // or negative values stay inside the range.
    b->setValue(int(std::clamp<std::int64_t>(value >> shift, 0, b->maximum())));
}

void TFormDownload::setButtonCaption(const QString& text) {
    btAnuluj->setText(text);
}

void TFormDownload::clearLogs() {
    rvMemoA->clear();
    rvMemoB->clear();
}

void TFormDownload::addLogLine(const QString& name, const QString& size) {
    rvMemoA->addLine(name);
    rvMemoB->addLine(size);
}

// Both logs scroll together, so each name stays level with its size.
void TFormDownload::Next() {
    rvMemoA->scrollLine();
    rvMemoB->scrollLine();
    rvMemoA->repaint();
    rvMemoB->repaint();
}

// While the result is shown, the button hides the window; otherwise it only records the request in
// fdAnuluj_.
void TFormDownload::btAnulujClick() {
    if (resultShown_)
        hideWindow();
    else
        fdAnuluj_ = true;
}

// resultShown_ is set after showWindow, because showWindow resets it to false.
void TFormDownload::showResult(const QString& text) {
    Label1->setText(text);
    Label4->clear();
    btAnuluj->setText(QStringLiteral("OK"));
    showWindow();
    resultShown_ = true;
}

void TFormDownload::showWindow() {
    resultShown_ = false;
    // Centers the window on the primary screen's available area, if there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // The loop blocks in its first request right after this: wait (briefly) until the window
    // manager has mapped the window, so it is painted rather than an empty frame meanwhile.
    QElapsedTimer waited;
    waited.start();
    // Waits at most kExposeWaitMs in 10 ms passes; user input is excluded, so no clicks or keys
    // are handled during the wait.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    repaint();
}

void TFormDownload::hideWindow() {
    resultShown_ = false;
    hide();
}

void TFormDownload::repaintProgress() {
    // Repaints these widgets at once; the logs are repainted by Next.
    for (QWidget* w :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
          static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ProgressBar2)})
        w->repaint();
}
