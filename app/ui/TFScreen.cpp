/*
 * Draws the splash image and builds the frameless splash window: a 481 by 380 picture label
 * stacked above a 22-pixel progress bar, with no margins, filling the fixed 481 by 402 window. The
 * bar runs from 0 to kSteps. Each step() call moves it on by one, never past kSteps, and keeps
 * events flowing through a timed pause. position() reads the bar's value back.
 */
#include "app/ui/TFScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

QImage splashPicture(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(8, 8, 16));
    // The name drawn small, then shown as a grid of round LEDs.
    QImage text(96, 24, QImage::Format_RGB32);
    text.fill(Qt::black);
    {
        QPainter p(&text);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Pelorit"));
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Pitch is the dot size in pixels: the largest whole scale at which the 96 by 24 text grid
    // fits, and at least 1. For the splash's 481 by 380 picture that is min(481/96, 380/24) =
    // min(5, 15) = 5.
    const int pitch = std::max(1, std::min(size.width() / text.width(), size.height() / text.height()));
    const int left = (size.width() - pitch * text.width()) / 2;
    const int top = (size.height() - pitch * text.height()) / 2;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            // A pixel counts as lit when its red channel is above half. The text is white on black
            // with antialiasing off, so every pixel is fully on or fully off.
            const bool on = qRed(text.pixel(x, y)) > 127;
            // Lit dots get a hue that drifts across the grid and wraps at 360; unlit dots are a
            // dim red.
            const QColor c = on ? QColor::fromHsv((x * 3 + y * 2) % 360, 220, 255) : QColor(40, 16, 16);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            // Each dot is inset half a pixel and drawn one pixel smaller than the pitch, which
            // leaves a gap between neighbours.
            p.drawEllipse(QRectF(left + x * pitch + 0.5, top + y * pitch + 0.5, pitch - 1.0, pitch - 1.0));
        }
    return img;
}

TFScreen::TFScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(481, 402);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* picture = new QLabel(this);
    picture->setFixedSize(481, 380);
    picture->setPixmap(QPixmap::fromImage(splashPicture(picture->size())));
    layout->addWidget(picture);
    bar_ = new QProgressBar(this);
    bar_->setFixedSize(481, 22);
    bar_->setRange(0, kSteps);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFScreen::step(int pauseMs) {
    bar_->setValue(std::min(bar_->value() + 1, kSteps));
    // repaint() paints at once instead of queuing a paint, so the bar moves even when the pause
    // below is zero.
    bar_->repaint();
    QElapsedTimer t;
    t.start();
    do {
        // User input is left in the queue for later; paints and other events are handled during
        // the pause.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Sleeping in slices of at most 10 ms keeps events flowing. The do-while always runs once,
        // so events are processed even when pauseMs is 0 or negative.
        if (t.elapsed() < pauseMs)
            QThread::msleep(std::min<qint64>(10, pauseMs - t.elapsed()));
    } while (t.elapsed() < pauseMs);
}

int TFScreen::position() const { return bar_->value(); }
