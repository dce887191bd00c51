/*
 * Holds the preview's picture and labels and runs the one session from the timer.
 * Timer1PlayViewTimer hands the session a black picture of the display's size, copies what it drew
 * into plain_ through ImportBitmap and sets both label pairs from the tick. setPlain and
 * refreshLedView rebuild led_ from plain_ whenever the LED view is shown. start,
 * StopPlayedAnimation and ResetPlayView all go through endSession, which stops the timer before
 * dropping the session.
 */
#include "project/core/PreviewController.h"

#include "base/core/TextTable.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/LedLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Set by setPreviewController; the destructor clears it only while it still points at that
// controller, so previewController falls back once the installed one is destroyed.
PreviewController* installed = nullptr;

// The player: a copy of the stream and its own frame index and bound.
class StreamPlayer final : public PreviewSession {
public:
    // PlayViewCount is the last frame index, frameCount() - 1 capped at int's maximum; 250 frames
    // give 249.
    explicit StreamPlayer(FrameStream stream)
        : PlayViewStream(std::move(stream)),
          PlayViewCount(
              int(std::min<std::int64_t>(PlayViewStream.frameCount() - 1, std::numeric_limits<int>::max()))) {
    }

    bool tick(PreviewTick& t) override {
        // The index never leaves 0..PlayViewCount, and PlayViewCount counts whole frames of
        // this stream only; the check keeps a read inside the stream whatever happens.
        if (PlayViewFrame < 0 || PlayViewFrame > PlayViewCount) PlayViewFrame = 0;
        if (!t.picture.isNull())
            renderFrame(PlayViewStream, PlayViewFrame, LevelRule::Preview, t.picture, t.picture.width(),
                        t.picture.height());
        t.labels = true;
        t.frame = PlayViewFrame;
        t.last = PlayViewCount;
        // After the last frame the index wraps to 0, so the stream loops; with 3 frames the labels
        // read 0/2, 1/2, 2/2, 0/2.
        if (++PlayViewFrame > PlayViewCount) PlayViewFrame = 0;
        return true;
    }

    FrameStream PlayViewStream;
    int PlayViewFrame = 0;
    int PlayViewCount = 0;
};

// One LED as a 2 x 2 block: red top left and bottom right, green top right, blue bottom left.
QImage ledViewOf(const QImage& src, int ledX, int ledY) {
    QImage out(2 * ledX, 2 * ledY, QImage::Format_RGB32);
    out.fill(Qt::black);
    // Only the part both the source and the display cover is drawn; the rest stays black.
    const int w = std::min(ledX, src.width()), h = std::min(ledY, src.height());
    const auto round = [](double v) { return int(std::nearbyint(v)); };
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* top = reinterpret_cast<QRgb*>(out.scanLine(2 * y));
        auto* bottom = reinterpret_cast<QRgb*>(out.scanLine(2 * y + 1));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            // Red fills two of the four pixels and is halved; a component of 200 gives red 95 in
            // each red pixel, green 136 and blue 140.
            const int red = round(qRed(p) * 0.95) >> 1;
            top[2 * x] = qRgb(red, 0, 0);
            top[2 * x + 1] = qRgb(0, round(qGreen(p) * 0.68), 0);
            bottom[2 * x] = qRgb(0, 0, round(qBlue(p) * 0.7));
            bottom[2 * x + 1] = qRgb(red, 0, 0);
        }
    }
    return out;
}

} // namespace

QString CalculateTime(std::int64_t frames) {
    return durationText(frames);
}

PreviewController::PreviewController(const MainState& state, PreviewTimer& timer, QObject* parent)
    : QObject(parent), s_(state), timer_(timer) {}

PreviewController::~PreviewController() {
    timer_.stop();
    if (installed == this) installed = nullptr;
}

QImage PreviewController::blankPicture() const {
    if (s_.LedX <= 0 || s_.LedY <= 0) return {};
    QImage img(s_.LedX, s_.LedY, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

void PreviewController::refreshLedView() {
    // led_ exists only while the LED view is shown; otherwise it is null and picture() returns
    // plain_.
    led_ = ledViewShown() && !plain_.isNull() ? ledViewOf(plain_, s_.LedX, s_.LedY) : QImage();
}

void PreviewController::setPlain(QImage plain) {
    // Measured before the swap because picture() may switch between plain_ and the LED view of
    // twice its size; turning the LED view on at 96 x 16 gives 192 x 32 and emits pictureResized.
    const QSize before = picture().size();
    plain_ = std::move(plain);
    refreshLedView();
    if (picture().size() != before) emit pictureResized();
    emit surfaceChanged();
}

void PreviewController::SetNewSize() {
    setPlain(blankPicture());
    ClearScreen();
}

void PreviewController::ClearScreen() {
    frame_ = frameLast_ = time_ = timeLast_ = 0;
    // A null picture is replaced by a blank one, which stays null for a display of no size.
    if (plain_.isNull())
        setPlain(blankPicture());
    else {
        plain_.fill(Qt::black);
        refreshLedView();
        emit surfaceChanged();
    }
}

void PreviewController::ImportBitmap(const QImage& bmp) {
    if (bmp.width() <= 0) return;
    if (plain_.width() <= 0) plain_ = blankPicture();
    // Converted so that each scan line can be copied as QRgb values.
    const QImage src = bmp.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(plain_.width(), src.width());
    const int h = std::min(plain_.height(), src.height());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(src.constScanLine(y)), w,
                    reinterpret_cast<QRgb*>(plain_.scanLine(y)));
    refreshLedView();
    emit surfaceChanged();
}

void PreviewController::LabelKlatka(int frame, int last) {
    frame_ = frame;
    frameLast_ = last;
    emit surfaceChanged();
}

void PreviewController::LabelCzas(int frame, int last) {
    time_ = frame;
    timeLast_ = last;
    emit surfaceChanged();
}

QString PreviewController::frameText() const {
    return TTranslator::Get(844) + QStringLiteral(": ") + QString::number(frame_) + u'/' +
           QString::number(frameLast_);
}

QString PreviewController::timeText() const {
    return TTranslator::Get(1056) + QStringLiteral(": ") + CalculateTime(time_) + u'/' +
           CalculateTime(timeLast_);
}

void PreviewController::setLedView(bool on) {
    if (on == ledView_) return;
    ledView_ = on;
    // setPlain with its own picture rebuilds led_ and signals a resize when the shown size
    // changes.
    ledRoom_ = true; // until the window measures its room again (it does on the resize)
    setPlain(std::move(plain_));
}

void PreviewController::setLedViewRoom(bool fits) {
    if (fits == ledRoom_) return;
    ledRoom_ = fits;
    setPlain(std::move(plain_));
}

void PreviewController::start(std::unique_ptr<PreviewSession> s) {
    endSession();
    if (!s) return;
    session_ = std::move(s);
    stopPressed_ = false;
    // The first tick comes one kFrameMilliseconds period after the start.
    timer_.start(kFrameMilliseconds, [this] { Timer1PlayViewTimer(); });
    emit sessionChanged();
}

void PreviewController::StopPlayedAnimation() {
    stopPressed_ = true;
    endSession();
}

void PreviewController::ResetPlayView() {
    endSession();
}

void PreviewController::endSession() {
    // The timer stops even when no session runs, so no tick arrives afterwards.
    timer_.stop();
    if (!session_) return;
    session_.reset();
    emit sessionChanged();
}

void PreviewController::Timer1PlayViewTimer() {
    // Held for the tick: a handler of the signals below may stop or replace the session.
    const std::shared_ptr<PreviewSession> s = session_;
    if (!s) {
        timer_.stop();
        return;
    }
    PreviewTick t;
    if (s_.LedX > 0 && s_.LedY > 0) {
        t.picture = QImage(s_.LedX, s_.LedY, QImage::Format_RGB32);
        t.picture.fill(Qt::black);
    }
    const bool more = s->tick(t);
    // A handler of the signals may have stopped or replaced the session; the newer session then
    // keeps the picture, the labels and the timer.
    if (session_ != s) return;
    ImportBitmap(t.picture);
    if (session_ != s) return;
    if (t.labels) {
        LabelKlatka(t.frame, t.last);
        LabelCzas(t.frame, t.last);
    }
    // A session returning false is shown once more before it ends, so a still picture appears
    // exactly once.
    if (!more && session_ == s) endSession();
}

bool PreviewController::ProcPlayViewStream(const FrameStream& stream) {
    FrameStream own = stream;
    // A stream without its own size is cut with the display's size and colour depth.
    if (own.width <= 0 || own.height <= 0) {
        own.width = s_.LedX;
        own.height = s_.LedY;
        own.type = s_.LedType;
    }
    // Checked after the size is set; a refused stream calls no start, so a running preview goes
    // on.
    if (own.isEmpty()) return false;
    start(std::make_unique<StreamPlayer>(std::move(own)));
    return true;
}

PreviewController& previewController() {
    if (installed) return *installed;
    static ManualPreviewTimer idle;
    // Built once on first use and kept for the program's life.
    static PreviewController fallback(mainState(), idle);
    return fallback;
}

void setPreviewController(PreviewController* c) {
    installed = c;
}
