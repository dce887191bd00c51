/*
 * Holds the animation page's logic without a window: the module state m_ and the control state ui_
 * that the window mirrors, changed only by the handlers. Opening goes through ports_.open with
 * limits from loadOptions, draws the first, last and middle pictures before the new source
 * replaces the old, and sets the range to the whole animation. The range setters keep spin fields,
 * slider and frame bar in step, and each picture shown is grabbed into vImage and reduced to the
 * display's LED type. Applying turns the range into a FrameStream under the project's memory
 * budget and writes it into the selected schedule row; busy_ turns handlers away while a load or
 * conversion lets events through.
 */
#include "editors/core/AnimFrameController.h"

#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/SpotThumbnail.h"
#include "frames/core/FrameBuffer.h"
#include "frames/core/LedLevels.h"
#include "media/core/AnimReduce.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Text numbers for TTranslator::Get: the page's messages and captions.
constexpr int tLongAnimation1 = AF(3);
constexpr int tLongAnimation2 = AF(4);
constexpr int tLongAnimation3 = AF(5);
constexpr int tLongAnimationCaption = AF(6);
constexpr int tOverMinute = AF(9);
constexpr int tConverting = AF(10);
constexpr int tNoSpotChosen = AF(11);
constexpr int tIncompatibleRow = AF(12);
constexpr int tAddFrameHint = AF(13);
constexpr int tOpenCaption = 872;
constexpr int tNothingLoaded = 1340;
constexpr int tLoading = 1341;
constexpr int tSingleFrame = 1343;
constexpr int tRangeAdvice = 1401;
constexpr int tShorterAnimation = 1522;
constexpr int tOverFrameCap = 1523;

// Frames beyond which the operator is told the spot runs over a minute.
constexpr int kMinuteOfFrames = 1500;

// A black LedX x LedY picture, or a null image when either side is zero or negative, so a page
// with no display size gets null pictures.
QImage blackPicture(int w, int h) {
    if (w <= 0 || h <= 0) return QImage();
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::black);
    return img;
}

} // namespace

AnimFrameController::AnimFrameController(MainState& state, Ports ports) : s_(state), ports_(std::move(ports)) {
    // Only an empty opener is replaced; a given one is used as it stands.
    if (!ports_.open) ports_.open = openFrameSource;
}

AnimFrameController::~AnimFrameController() = default;

QString AnimFrameController::openDialogFilter() {
    // Qt separates a filter's patterns with blanks.
    return TTranslator::Get(1606) + QStringLiteral(" (*.flv *.swf *.gif);;") + TTranslator::Get(1607) +
           QStringLiteral(" (*.flv);;Flash (*.swf);;GIF (*.gif)");
}

// --- Lifecycle ---

void AnimFrameController::AnimFormCreate() {
    m_.vImage = blackPicture(s_.LedX, s_.LedY);
    AnimDemoCreate();
}

void AnimFrameController::AnimDemoCreate() {
    ui_.RamkaBar = TrackBarState{0, 0, 0, 1};
    ui_.RamkaLabel = QStringLiteral("-");
    m_.vImage = blackPicture(s_.LedX, s_.LedY);
    nothingLoaded();
    ui_.ImageS = blackPicture(s_.LedX, s_.LedY);
    ui_.ImageE = blackPicture(s_.LedX, s_.LedY);
    // With nothing loaded the range is the single frame 0.
    m_.AnimStart = m_.AnimEnd = 0;
}

void AnimFrameController::AnimFormClose() {
    // Dropping the source frees its decoded frames; AnimFormRefresh makes vImage again at the
    // display size when needed.
    source_.reset();
    m_.vImage = QImage();
}

void AnimFrameController::AnimImagePanelResize(int width, int height) {
    panel_ = QSize(width, height);
    AnimFormRefresh();
}

void AnimFrameController::AnimFormRefresh() {
    if (m_.vImage.size() != QSize(s_.LedX, s_.LedY)) m_.vImage = blackPicture(s_.LedX, s_.LedY);
    const int cw = panel_.width(), ch = panel_.height();
    if (s_.LedX > 0 && s_.LedY > 0) {
        // Fits the display into the panel less 10 pixels, keeping its aspect. For a 330x170 panel
        // and a 64x32 display: min(320/64, 160/32) = 5, giving 320x160 at (5,5). The scale is held
        // at 0 or above, so a panel under 10 pixels gets an empty rectangle.
        const double scale = std::max(0.0, std::min(double(cw - 10) / s_.LedX, double(ch - 10) / s_.LedY));
        const int w = int(std::nearbyint(s_.LedX * scale)), h = int(std::nearbyint(s_.LedY * scale));
        ui_.AnimImageRect = QRect(cw / 2 - w / 2, ch / 2 - h / 2, w, h);
    } else {
        ui_.AnimImageRect = QRect();
    }
    // The frame under the bar again, so the picture never goes black while one is loaded.
    if (loaded())
        showMain();
    else
        ui_.AnimImage = blackPicture(s_.LedX, s_.LedY);
}

void AnimFrameController::openPage() {
    ShowImageSpot();
    AnimFormRefresh();
}

// --- Thumbnail ---

void AnimFrameController::ShowImageSpot() {
    ui_.ImageSpot = spotThumbnail(s_, s_.Schedule.TabPRG_Select);
    // spotError_ records which thumbnail kind is shown, so languageChanged can redraw the same
    // kind.
    spotError_ = false;
}

void AnimFrameController::ShowImageSpotError() {
    ui_.ImageSpot = spotThumbnailError(s_);
    spotError_ = true;
}

void AnimFrameController::languageChanged() {
    // A thumbnail already shown may be a placeholder with the old language's words.
    if (!ui_.ImageSpot.isNull()) spotError_ ? ShowImageSpotError() : ShowImageSpot();
}

void AnimFrameController::rowOpened(int row) {
    // A row outside the schedule leaves the thumbnail as it is.
    if (row < 0 || row >= kMaxSpots) return;
    const tTabPRG& r = s_.Schedule.TabPRG[std::size_t(row)];
    // An animation row opens this page, whose opening shows the row's thumbnail after all.
    if (r.PlayAnim || (r.SpotType == stAnim && !r.Param))
        ShowImageSpot();
    else
        ShowImageSpotError();
}

// --- Opening ---

void AnimFrameController::btnLoadAnimClick() {
    // A click delivered by the event let-through of a running load or conversion is ignored.
    if (busy_) return;
    ask::FileDialog q;
    q.kind = ask::FileDialog::Open;
    q.caption = TTranslator::Get(tOpenCaption);
    q.fileName = s_.AnimLoadFile;
    // The dialog starts in the last file's folder; with no last file the directory stays empty.
    q.directory = s_.AnimLoadFile.isEmpty() ? QString() : QFileInfo(s_.AnimLoadFile).absolutePath();
    q.filter = openDialogFilter();
    const auto chosen = ports_.questions->file(q);
    // A cancelled dialog changes nothing, the remembered path included.
    if (!chosen) return;
    s_.AnimLoadFile = *chosen;
    loadFile(*chosen);
}

FrameSourceOptions AnimFrameController::loadOptions() {
    FrameSourceOptions o;
    o.display = QSize(s_.LedX, s_.LedY);
    // Applying holds the decoded frames and the stream made of them, each as large as the
    // other for the whole animation: a load keeps to half the room, so what loads applies.
    const std::int64_t used = projectStreamBytes(s_.Schedule);
    // For example, a budget of 400 MB with 100 MB of streams used gives (400 - 100) / 2 = 150 MB;
    // a project already over budget gives room 0, which the clamp raises to 1 byte.
    // kMaxStreamBytes caps the result.
    const std::int64_t room = std::max<std::int64_t>(projectBudget() - used, 0) / 2;
    o.memoryBudget = std::clamp<std::int64_t>(room, 1, kMaxStreamBytes);
    o.maxFrames = kMaxAnimFrames;
    // A cap under kMaxAnimFrames means the memory budget cut the frames, so the budget refusal
    // text is given; otherwise, or for a zero-sized display, the fixed frame cap was hit and both
    // lengths are told in seconds.
    o.tooLongText = [this, used](std::int64_t frames, int cap) {
        const std::int64_t frameBytes = std::int64_t(s_.LedX) * s_.LedY * 3;
        if (frameBytes > 0 && cap < kMaxAnimFrames) {
            BudgetVerdict v{false, cap, used, projectBudget()};
            return budgetRefusalText(v, frames, s_.LedX, s_.LedY, TTranslator::Get(tShorterAnimation));
        }
        return TTranslator::Get(tOverFrameCap).arg(secondsText(frames), secondsText(kMaxAnimFrames));
    };
    o.progress = [status = ports_.status](int percent) {
        if (status) {
            status->setProgress(percent);
            status->processEvents();
        }
        // Returns false, stopping the open, only when a status port exists and reports a cancel.
        return !(status && status->cancelled());
    };
    o.confirmLong = [q = ports_.questions](int frames) {
        const QString text = TTranslator::Get(tLongAnimation1) + u' ' + QString::number(frames) + u' ' +
                             TTranslator::Get(tLongAnimation2) + u' ' + durationText(frames) + u' ' +
                             TTranslator::Get(tLongAnimation3);
        // The operator's answer decides whether a long animation is opened at all.
        return ask::yesNo(*q, text, TTranslator::Get(tLongAnimationCaption), ask::Icon::Information);
    };
    return o;
}

void AnimFrameController::loadFile(const QString& path) {
    if (busy_) return;
    const QScopedValueRollback busy(busy_, true); // progress repaints; a click must wait
    if (ports_.status) {
        ports_.status->setActivity(TTranslator::Get(tLoading));
        ports_.status->setItem(QFileInfo(path).fileName());
        ports_.status->setProgress(0);
    }
    FrameSourceResult r;
    // The pictures the page shows are drawn from the new source before it takes the old one's
    // place: drawing a movie's frames can be stopped, and can fail, like the open itself.
    QImage first, last, middle;
    try {
        // A cancel during the open or the drawing ends in the OperationCancelled handler below.
        CancellableWork work(ports_.status);
        r = ports_.open(path, loadOptions());
        // Only a source with at least two frames has pictures drawn; a shorter one is refused
        // after the try.
        if (r.source && r.source->frameCount() >= 2) {
            const int end = r.source->frameCount() - 1;
            // Drawn in the order first, last, middle: for 10 frames, end = 9 and the middle is 9 /
            // 2 = 4.
            for (auto [n, picture] :
                 {std::pair{0, &first}, std::pair{end, &last}, std::pair{end / 2, &middle}}) {
                *picture = reducedFrame(*r.source, n);
                if (picture->isNull()) {
                    // One picture that cannot be drawn turns the whole open into a refusal with
                    // the source's failure text, and the new source is discarded.
                    r = FrameSourceResult{nullptr, r.source->failure()};
                    break;
                }
                checkCancel(ports_.status, 100);
            }
        }
    } catch (const OperationCancelled&) {
        // A cancel gives an empty result with no message, so the old animation stays silently.
        r = {};
    } catch (const std::bad_alloc&) {
        r = {};
        // Running out of memory becomes a warning, and the old animation stays.
        r.message = outOfMemoryText();
    }
    // Every path through the try reaches here, so the status bar is always set idle after a load.
    if (ports_.status) ports_.status->idle();
    // A one-frame source is refused with its own text.
    if (r.source && r.source->frameCount() < 2) r = unreadable(TTranslator::Get(tSingleFrame));

    // A refusal or a cancel changes nothing: the animation opened before stays, with its
    // range, and the project is not touched.
    if (!r.source) {
        if (!r.message.isEmpty()) ask::inform(*ports_.questions, r.message, ask::Icon::Warning);
        return;
    }
    // The only place the old source is replaced, after every refusal has returned.
    source_ = std::move(r.source);
    // A new file may report a frame it cannot draw once again.
    failureTold_ = false;
    const FrameSourceKind kind = frameSourceKind(path);
    m_.GIFLoaded = kind == FrameSourceKind::Gif;
    // Any kind other than GIF, FLV included, counts as SWF.
    m_.SWFLoaded = !m_.GIFLoaded;
    m_.AnimFrames = source_->frameCount();
    m_.AnimWidth = source_->size().width();
    m_.AnimHeight = source_->size().height();
    // Told once per opened file (a movie's scripts not run), never per frame.
    if (!r.message.isEmpty()) ask::inform(*ports_.questions, r.message, ask::Icon::Information);
    // Only more than kMinuteOfFrames (1500) frames are told; exactly 1500 is not.
    if (m_.AnimFrames > kMinuteOfFrames)
        ask::inform(*ports_.questions, TTranslator::Get(tOverMinute), ask::Icon::Information);
    m_.AnimStart = 0;
    m_.AnimEnd = m_.AnimFrames - 1;
    ui_.lInfoX = QString::number(m_.AnimWidth);
    ui_.lInfoY = QString::number(m_.AnimHeight);
    ui_.lInfoKlatki = QString::number(m_.AnimFrames);
    ui_.lInfoCzas = durationText(m_.AnimFrames);
    ui_.lInfoX2 = QString::number(s_.LedX);
    ui_.lInfoY2 = QString::number(s_.LedY);
    outputLabels();
    ui_.ImageS = first;
    ui_.ImageE = last;
    m_.vImage = middle.copy();
    // The slider spans the whole animation with a tick every tenth: 250 frames give a tick of 25.
    ui_.RangeSlider = RangeSliderState{0, m_.AnimEnd, 0, m_.AnimEnd, m_.AnimFrames / 10};
    ui_.edStart = SpinField{0, m_.AnimEnd, 0};
    ui_.edEnd = SpinField{m_.AnimStart, m_.AnimEnd, m_.AnimEnd};
    // The middle picture is passed in so it is not drawn twice: with the range 0..9 the bar lands
    // on 9 / 2 = 4, the frame drawn as middle.
    rangeChanged(&middle);
}

void AnimFrameController::nothingLoaded() {
    source_.reset();
    m_.SWFLoaded = m_.GIFLoaded = false;
    m_.AnimFrames = m_.AnimWidth = m_.AnimHeight = 0;
    // The slider keeps a span of 0..1 so it stays usable with nothing loaded.
    ui_.RangeSlider = RangeSliderState{0, 1, 0, 1, 1};
    for (QString* l : {&ui_.lInfoX, &ui_.lInfoY, &ui_.lInfoKlatki, &ui_.lInfoCzas, &ui_.lInfoX2, &ui_.lInfoY2,
                       &ui_.lInfoKlatki2, &ui_.lInfoCzas2})
        *l = QStringLiteral("-");
    ui_.edStart = SpinField{};
    ui_.edEnd = SpinField{};
    ui_.RamkaBar = TrackBarState{0, 0, 0, 1};
    ui_.RamkaLabel = QStringLiteral("-");
    AnimFormRefresh();
}

// --- Frames ---

QImage AnimFrameController::reducedFrame(FrameSource& source, int n) {
    // n is held inside the source. Only a null frame with a failure text counts as not drawn; any
    // other frame is reduced into a black picture at the display size.
    const QImage frame = source.frame(std::clamp(n, 0, source.frameCount() - 1));
    if (frame.isNull() && !source.failure().isEmpty()) return QImage();
    QImage picture = blackPicture(s_.LedX, s_.LedY);
    anim::RGB2PICX(frame, picture, s_.LedType);
    return picture;
}

bool AnimFrameController::grab(int n) {
    // With nothing loaded, vImage is left as it is and the grab counts as drawn.
    if (!source_ || m_.AnimFrames < 1) return true;
    if (m_.vImage.size() != QSize(s_.LedX, s_.LedY)) m_.vImage = blackPicture(s_.LedX, s_.LedY);
    // The frame is reduced straight into vImage, which later grabs overwrite.
    const QImage frame = source_->frame(std::clamp(n, 0, m_.AnimFrames - 1));
    anim::RGB2PICX(frame, m_.vImage, s_.LedType);
    return !(frame.isNull() && !source_->failure().isEmpty());
}

QImage AnimFrameController::frameImage(int n) {
    // A frame the source cannot draw shows black; why is told once per opened file.
    if (!grab(n) && !failureTold_) {
        failureTold_ = true;
        // Reported once per opened file, because loadFile clears failureTold_.
        ask::inform(*ports_.questions, source_->failure(), ask::Icon::Warning);
    }
    // A copy, so later grabs into vImage cannot change the pictures already shown.
    return m_.vImage.copy();
}

void AnimFrameController::showMain() {
    ui_.AnimImage = frameImage(ui_.RamkaBar.position);
}

void AnimFrameController::outputLabels() {
    // Both ends are included: a range of 10..19 is 10 frames.
    const int frames = m_.AnimEnd - m_.AnimStart + 1;
    ui_.lInfoKlatki2 = QString::number(frames);
    ui_.lInfoCzas2 = durationText(frames);
}

void AnimFrameController::rangeChanged(const QImage* shown) {
    TrackBarState& bar = ui_.RamkaBar;
    bar.minimum = ui_.RangeSlider.left;
    bar.maximum = ui_.RangeSlider.right;
    // The bar starts in the middle of the range: 10..19 puts it on 14, with a tick of 9 / 10 = 0.
    bar.position = bar.minimum + (bar.maximum - bar.minimum) / 2;
    bar.tick = (bar.maximum - bar.minimum) / 10;
    ui_.RamkaLabel = QString::number(bar.position);
    if (shown)
        ui_.AnimImage = *shown;
    else
        showMain();
    outputLabels();
}

// --- The range ---

void AnimFrameController::setStart(int v) {
    ui_.edStart.value = v;
    ui_.RangeSlider.left = v;
    m_.AnimStart = v;
    // The end's spin field minimum follows the start, so the end cannot be set below it.
    ui_.edEnd.minimum = v;
    ui_.ImageS = frameImage(m_.AnimStart);
    rangeChanged();
}

void AnimFrameController::setEnd(int v) {
    ui_.edEnd.value = v;
    ui_.RangeSlider.right = v;
    m_.AnimEnd = v;
    // Likewise the start's maximum follows the end.
    ui_.edStart.maximum = v;
    ui_.ImageE = frameImage(m_.AnimEnd);
    rangeChanged();
}

void AnimFrameController::edStartChange(int v) {
    // An unchanged value is ignored, so the control echoing a set value draws nothing again.
    if (busy_ || !loaded() || ui_.RangeSlider.left == v) return;
    // The start is held between 0 and the current end.
    setStart(std::clamp(v, 0, ui_.edStart.maximum));
}

void AnimFrameController::edEndChange(int v) {
    if (busy_ || !loaded() || ui_.RangeSlider.right == v) return;
    // The end is held between the current start and the last frame.
    setEnd(std::clamp(v, ui_.edEnd.minimum, m_.AnimFrames - 1));
}

void AnimFrameController::RangeSliderMouseUp(int left, int right) {
    if (busy_ || !loaded()) return;
    const RangeSliderState& r = ui_.RangeSlider;
    left = std::clamp(left, r.minimum, r.maximum);
    // The right thumb is held at or after the left one, and each end is set again only when it
    // moved.
    right = std::clamp(right, left, r.maximum);
    if (left != ui_.edStart.value) setStart(left);
    if (right != ui_.edEnd.value) setEnd(right);
}

void AnimFrameController::RamkaBarChange(int position) {
    if (busy_) return;
    TrackBarState& bar = ui_.RamkaBar;
    bar.position = std::clamp(position, bar.minimum, bar.maximum);
    // With nothing loaded the label shows "-" and the picture stays as it is.
    ui_.RamkaLabel = loaded() ? QString::number(bar.position) : QStringLiteral("-");
    if (loaded()) showMain();
}

// --- Preview and apply ---

FrameStream AnimFrameController::CreateAnimtoStream() {
    // The stream takes the display's size and LED type even when it comes out empty.
    FrameStream stream{s_.LedX, s_.LedY, s_.LedType, {}};
    StatusPort* status = ports_.status;
    if (status) {
        status->setActivity(TTranslator::Get(tConverting));
        status->setProgress(0);
    }
    // With nothing loaded or a zero frame size, the stream has no bytes and only the status bar is
    // touched.
    if (loaded() && stream.frameSize() > 0) {
        const QScopedValueRollback busy(busy_, true); // progress repaints; a click must wait
        const int first = m_.AnimStart, last = m_.AnimEnd;
        const std::int64_t frameBytes = stream.frameSize();
        // The decoded frames stay alive beside the new stream.
        const BudgetVerdict v = checkBudget(
            s_.Schedule, BudgetRequest{frameBytes, last - first + 1, std::int64_t(m_.AnimFrames) * frameBytes});
        CancellableWork work(status);
        try {
            if (!v.ok) {
                ask::inform(*ports_.questions,
                            budgetRefusalText(v, last - first + 1, s_.LedX, s_.LedY, TTranslator::Get(tRangeAdvice)),
                            ask::Icon::Warning);
            } else {
                // One buffer holds all the frames; out moves on by frameBytes per frame.
                stream.bytes = newFrameBytes(std::int64_t(last - first + 1) * frameBytes);
                auto* out = reinterpret_cast<std::uint8_t*>(stream.bytes.data());
                for (int f = first; f <= last; ++f, out += frameBytes) {
                    // A frame that cannot be drawn stops the stream: half a spot is no spot.
                    if (!grab(f)) {
                        stream.bytes = QByteArray();
                        ask::inform(*ports_.questions, source_->failure(), ask::Icon::Warning);
                        break;
                    }
                    anim::writeLedFrame(m_.vImage, s_.LedType, out);
                    // Every frame: a movie's frame is drawn when asked for, and at a large
                    // display a few of them take longer than the window may wait.
                    checkCancel(status,
                                last > first ? int(std::int64_t(f - first) * 100 / (last - first)) : 100);
                }
            }
        } catch (const OperationCancelled&) {
            // A cancel drops the partial stream without a message.
            stream.bytes = QByteArray();
        } catch (const std::bad_alloc&) {
            stream.bytes = QByteArray();
            ask::inform(*ports_.questions, outOfMemoryText(), ask::Icon::Warning);
        }
    }
    if (status) status->idle();
    return stream;
}

bool AnimFrameController::refuseWhenEmpty() {
    if (loaded()) return false;
    ask::inform(*ports_.questions, TTranslator::Get(tNothingLoaded), ask::Icon::Warning);
    return true;
}

void AnimFrameController::btnPodgladClick() {
    if (busy_) return;
    // Playback stops before the check, so it stops even when nothing is loaded.
    ports_.preview->StopPlayedAnimation();
    if (refuseWhenEmpty()) return;
    ports_.preview->ProcPlayViewStream(CreateAnimtoStream());
}

void AnimFrameController::btnZastosujClick() {
    if (busy_) return;
    ScheduleModule& s = s_.Schedule;
    const int r = s.TabPRG_Select;
    // Only a row inside the schedule can take the frames.
    if (r < 0 || r >= kMaxSpots) {
        ask::inform(*ports_.questions, TTranslator::Get(tNoSpotChosen), ask::Icon::Warning);
        return;
    }
    // Only a row that plays an animation can take them.
    if (!s.TabPRG[std::size_t(r)].PlayAnim) {
        ask::inform(*ports_.questions, TTranslator::Get(tIncompatibleRow), ask::Icon::Warning);
        return;
    }
    // Nothing to write: the row keeps its frames.
    if (refuseWhenEmpty()) return;
    ports_.preview->StopPlayedAnimation();
    const FrameStream stream = CreateAnimtoStream();
    if (stream.isEmpty()) return; // refused, cancelled or out of memory: the row stays
    // s_.Edycja is set only once a stream exists, just before the row is written.
    s_.Edycja = true;
    setSpotFrames(s.TabPRG[std::size_t(r)], stream, s_.LedX, s_.LedY);
    // Decoding the new script sets pSize from its "SIZE=" line, and that stays.
    CreateTreeViewList(s_);
    // The thumbnail is drawn again from the row's new frames.
    ShowImageSpot();
}

void AnimFrameController::btnSrodekClick() {
    // The button only shows a hint; it adds nothing.
    ask::inform(*ports_.questions, TTranslator::Get(tAddFrameHint), ask::Icon::Information);
}
