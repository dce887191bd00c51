/*
 * Holds the state of the picture spot editor and turns its window's handlers into changes of that
 * state: the loaded or demo picture in bmp_, its scaled copy in bmpGo_, and the start and end
 * positions of the LED window on that copy. Loading, resetting and zooming all end by recomputing
 * both positions through clampPosition, so they stay inside positionRange(). The fields and
 * dragging change whichever position startChecked_ selects. Rendering asks animation() for the
 * rectangles between the two positions and cuts them from bmpGo_, and applying writes those frames
 * into the selected schedule row. busy_ is set while a load runs, and the click handlers that
 * check it return at once.
 */
#include "editors/core/ObrazekFrameController.h"

#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/PictureFrames.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/SpotThumbnail.h"
#include "editors/core/TextBlur.h"
#include "frames/core/BoxResample.h"
#include "frames/core/ColorPicker.h"
#include "frames/core/LedLevels.h"
#include "media/core/PictureFile.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Keys into the text table read through TTranslator::Get; tFirstPause and tFirstPath each start a
// run of consecutive keys that languageChanged reads by offset.
constexpr int tQuestionCaption = 132;
constexpr int tPixels = 405;
constexpr int tNoSpotChosen = 406;
constexpr int tIncompatible = 407;
constexpr int tRendering = 408;
constexpr int tScale = 409;
constexpr int tWidth = 410;
constexpr int tHeight = 411;
constexpr int tPicture = 412;
constexpr int tAddFrameHint = 413;
constexpr int tAllFiles = 673;
constexpr int tEnd = 849;
constexpr int tOpenPicture = 873;
constexpr int tDuration = 817;
constexpr int tFirstPause = 1000;
constexpr int tFirstPath = 1020;
constexpr int tBudgetAdvice = 1399;
constexpr int tCannotLoad = 1321;
constexpr int tCannotOpen = 1322;
constexpr int tDamaged = 1323;
constexpr int tTooLarge = 1324;
constexpr int tUnknownFormat = 1325;
constexpr int tReplaceOtherKind = 1326;
constexpr int tPictures = 1327;
constexpr int tLoadingPicture = 1470;
constexpr int tTooComplex = 1471;
constexpr int tMissingFonts = 1472;
constexpr int tLibraryFailed = 1473;

// Builds the load warning: a line naming the file, then a reason chosen by the error kind. Limit
// reasons quote the same PictureLimits the load used, and maxPixels is shown in whole millions by
// integer division, so 12'500'000 is shown as 12.
QString loadFailure(const QString& path, const PictureLoad& r, const PictureLimits& limits) {
    QString why;
    switch (r.error) {
    case PictureError::CannotOpen: why = TTranslator::Get(tCannotOpen).arg(r.detail); break;
    case PictureError::UnknownFormat: why = TTranslator::Get(tUnknownFormat); break;
    case PictureError::TooLarge:
        why = TTranslator::Get(tTooLarge).arg(limits.maxSide).arg(limits.maxPixels / 1'000'000);
        break;
    case PictureError::TooComplex:
        why = TTranslator::Get(tTooComplex).arg(limits.maxMetafileRecords).arg(limits.maxMetafileText);
        break;
    case PictureError::MissingFonts:
        why = TTranslator::Get(tMissingFonts).arg(r.detail);
        break;
    case PictureError::LibraryFailed:
        why = TTranslator::Get(tLibraryFailed).arg(r.detail);
        break;
    // Any other error kind, one not named above, is reported as a damaged file; Cancelled never
    // reaches here because loadPicture returns before calling this.
    default: why = TTranslator::Get(tDamaged); break;
    }
    return TTranslator::Get(tCannotLoad).arg(QFileInfo(path).fileName()) + QStringLiteral("\n") + why;
}

} // namespace

ObrazekFrameController::ObrazekFrameController(MainState& state, Ports ports)
    : s_(state), ports_(std::move(ports)) {
    // Fills the list texts at once, so the lists are never empty when the window first reads them.
    languageChanged();
}

// --- Lifecycle ---

void ObrazekFrameController::ObrazekFormCreate() {
    ObrazekDemoCreate();
}

void ObrazekFrameController::ObrazekDemoCreate() {
    anchor_ = QPoint();
    dragging_ = false;
    zoom_ = kMaxZoom;
    // A negative display size counts as zero, so an unset display gives a null picture instead of
    // a negative scale.
    const int w = std::max(s_.LedX, 0), h = std::max(s_.LedY, 0);
    cbIN_ = ppLine;
    cbOUT_ = ppLineBack;

    // The colour dialog's palette at the display's depth, stretched over twice the display.
    ColorPicker palette;
    palette.FormCreate(s_.LedType);
    // Twice the display on each side: a 64 x 16 display gets a 128 x 32 palette picture.
    bmp_ = w > 0 && h > 0 ? palette.picture()
                                .scaled(2 * w, 2 * h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32)
                          : QImage();
    // At 100 % the scaled copy is the picture itself; it must be set before placeInMiddle, which
    // measures positions on bmpGo_.
    bmpGo_ = bmp_;
    // Takes the last loaded path from the shared state, so the file dialog and label still name it
    // after a reset.
    fileName_ = s_.ObrazLoadFile;

    placeInMiddle();
}

void ObrazekFrameController::placeInMiddle() {
    // Each field that changes runs its handler, so when the end moved it is the one being
    // edited afterwards.
    const QPoint middle(bmpGo_.width() / 2 - s_.LedX / 2, bmpGo_.height() / 2 - s_.LedY / 2);
    if (middle.x() != start_.x()) eSXChange(middle.x());
    if (middle.y() != start_.y()) eSYChange(middle.y());
    if (middle.x() != end_.x()) eEXChange(middle.x());
    if (middle.y() != end_.y()) eEYChange(middle.y());
    // Both positions are set again in one step, clamped, whatever the handlers above left. A
    // picture smaller than the display gives a negative middle: 10 x 10 under 64 x 16 gives (-27,
    // -3), which is still inside the range.
    start_ = end_ = clampPosition(middle);
}

void ObrazekFrameController::ObrazekFormClose() {
    // Frees both pictures; positions, zoom and list choices keep their values.
    bmp_ = QImage();
    bmpGo_ = QImage();
}

void ObrazekFrameController::languageChanged() {
    openingItems_.clear();
    for (int i = 0; i < kPicturePaths; ++i)
        openingItems_ << TTranslator::Get(tFirstPath + i);
    // The closing list is the opening list plus one trailing end item.
    closingItems_ = openingItems_;
    closingItems_ << TTranslator::Get(tEnd);
    pauseItems_.clear();
    // Eleven pause texts, indices 0 to 10, the same range cbTimAllChange clamps to.
    for (int i = 0; i <= 10; ++i)
        pauseItems_ << TTranslator::Get(tFirstPause + i);
    // A thumbnail already shown may be a placeholder with the old language's words.
    if (!imageSpot_.isNull()) spotError_ ? ShowImageSpotError() : ShowImageSpot();
}

// --- Picture and scale ---

void ObrazekFrameController::btnWczytajObrazekClick() {
    // A load pumps events, so this click can arrive while one is still running.
    if (busy_) return;
    ask::FileDialog d;
    d.kind = ask::FileDialog::Open;
    d.caption = TTranslator::Get(tOpenPicture);
    d.fileName = fileName_;
    // The dialog opens in the folder of the last picture.
    d.directory = QFileInfo(fileName_).absolutePath();
    d.filter = TTranslator::Get(tPictures) + QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.wmf);;") +
               TTranslator::Get(tAllFiles) + QStringLiteral(" (*)");
    const auto chosen = ports_.questions->file(d);
    // No value means the dialog was cancelled: nothing changes.
    if (!chosen) return;
    loadPicture(*chosen);
}

// Returns true only when the new picture has replaced the old one and both positions are back in
// its middle.
bool ObrazekFrameController::loadPicture(const QString& path) {
    if (busy_) return false;
    // Decoded first: a file that cannot be read, or a load the operator stopped, leaves the
    // editor as it was.
    const PictureLimits limits;
    PictureLoad r;
    {
        // A load lets the window repaint, and a click then must not start another.
        const QScopedValueRollback busy(busy_, true);
        StatusPort* status = ports_.status;
        if (status) {
            status->setActivity(TTranslator::Get(tLoadingPicture));
            status->setItem(QFileInfo(path).fileName());
            status->setProgress(0);
        }
        CancellableWork work(status);
        // Called by the loader with a percentage: shows it, lets the window repaint, and returns
        // false once the status port reports cancelled; without a status port it always returns
        // true.
        const PictureProgress progress = [status](int percent) {
            if (!status) return true;
            status->setProgress(percent);
            status->processEvents();
            return !status->cancelled();
        };
        bool outOfMemory = false;
        // Running out of memory on a huge picture becomes a warning instead of ending the program.
        try {
            r = ::loadPicture(path, limits, progress);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (status) status->idle();
        if (outOfMemory) {
            ask::inform(*ports_.questions, outOfMemoryText(), ask::Icon::Warning);
            // Leaving the block restores busy_ through the rollback, so it is cleared on this
            // early return too.
            return false;
        }
    }
    // A stopped load returns without a message.
    if (r.error == PictureError::Cancelled) return false;
    if (!r.ok()) {
        ask::inform(*ports_.questions, loadFailure(path, r, limits), ask::Icon::Warning);
        return false;
    }
    // A new picture starts at 100 %, so bmpGo_ can be the picture itself, with no drag left over
    // from the old one.
    anchor_ = QPoint();
    dragging_ = false;
    zoom_ = kMaxZoom;
    bmp_ = std::move(r.picture);
    bmpGo_ = bmp_;
    fileName_ = path;
    // Stored in the shared state as well, so a later demo reset still names this file.
    s_.ObrazLoadFile = path;
    placeInMiddle();
    return true;
}

void ObrazekFrameController::sbZoomScroll(int position) {
    // Out-of-range positions stop at the ends: 150 becomes 100 and 0 becomes 5.
    zoom_ = std::clamp(position, kMinZoom, kMaxZoom);
    Zooming();
}

void ObrazekFrameController::Zooming() {
    // A drag anchor is in the old scale's pixels, so any drag ends here.
    anchor_ = QPoint();
    dragging_ = false;
    if (bmp_.isNull()) return;
    // Never a picture of no pixels, however small the scale.
    const int w = std::max(1, int(std::nearbyint(double(bmp_.width()) / 100.0 * zoom_)));
    const int h = std::max(1, int(std::nearbyint(double(bmp_.height()) / 100.0 * zoom_)));
    // At full size the picture is used as it is, with no scaling pass.
    QImage scaled = w == bmp_.width() && h == bmp_.height()
                        ? bmp_
                        : bmp_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QSize before = bmpGo_.size();
    // A scaling that fails leaves the picture unscaled.
    bmpGo_ = scaled.isNull() ? bmp_ : scaled.convertToFormat(QImage::Format_RGB32);
    // The window stays over the same part of the picture: its middle moves with the scale.
    const auto follow = [&](QPoint p) {
        // With no earlier scaled picture there is no ratio; the position is only clamped.
        if (before.isEmpty()) return clampPosition(p);
        const double kx = double(bmpGo_.width()) / before.width(), ky = double(bmpGo_.height()) / before.height();
        const int cx = p.x() + s_.LedX / 2, cy = p.y() + s_.LedY / 2;
        // Scales the window's middle, not its corner: from 800 to 400 wide, kx is 0.5; with a
        // 64-wide display, x 100 has middle 132, which becomes 66, so the new x is 66 - 32 = 34.
        return clampPosition(QPoint(int(std::nearbyint(cx * kx)) - s_.LedX / 2, int(std::nearbyint(cy * ky)) - s_.LedY / 2));
    };
    // Runs after bmpGo_ is replaced, because clampPosition measures the range on the new size.
    start_ = follow(start_);
    end_ = follow(end_);
}

// --- Positions ---

QRect ObrazekFrameController::positionRange() const {
    // From the window just left of (above) the picture to just right of (below) it.
    const int left = -2 * (std::max(s_.LedX, 0) / 2), top = -2 * (std::max(s_.LedY, 0) / 2);
    // Both corners are inclusive. For a 64 x 16 display on a 200 x 100 picture, x runs from -64 to
    // 200 and y from -16 to 100; an odd size rounds down, so 65 also gives -64. left and top are
    // never above zero, so the range is never inverted.
    return QRect(QPoint(left, top), QPoint(bmpGo_.width(), bmpGo_.height()));
}

QPoint ObrazekFrameController::clampPosition(QPoint p) const {
    const QRect r = positionRange();
    // Each axis is clamped on its own, so one coordinate at an edge does not hold back the other.
    return QPoint(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

QRect ObrazekFrameController::mRect() const {
    const QPoint p = shownPosition();
    // A window at (10, 5) on a 64 x 16 display gives the frame (9, 4, 66, 18).
    return QRect(p.x() - 1, p.y() - 1, s_.LedX + 2, s_.LedY + 2);
}

QPoint ObrazekFrameController::windowInPanel(QSize panel, int ledX, int ledY) {
    // A 300 x 100 panel with a 64 x 16 display puts the window's corner at (150 - 32, 50 - 8) =
    // (118, 42).
    return QPoint(panel.width() / 2 - ledX / 2, panel.height() / 2 - ledY / 2);
}

QPoint ObrazekFrameController::pictureInPanel(QSize panel) const {
    // The picture is shifted so its pixel at shownPosition lands on the window's corner: (118, 42)
    // - (10, 5) = (108, 37).
    return windowInPanel(panel, s_.LedX, s_.LedY) - shownPosition();
}

void ObrazekFrameController::checkStart() {
    // Switches only when the other position was being edited, so a change to the current one keeps
    // the drag anchor.
    if (!startChecked_) rbObrazekStartClick();
}

void ObrazekFrameController::checkEnd() {
    if (startChecked_) rbObrazekEndClick();
}

void ObrazekFrameController::eSXChange(int v) {
    checkStart();
    // Each field changes one coordinate, and only that position is clamped.
    start_ = clampPosition(QPoint(v, start_.y()));
}

void ObrazekFrameController::eSYChange(int v) {
    checkStart();
    start_ = clampPosition(QPoint(start_.x(), v));
}

void ObrazekFrameController::eEXChange(int v) {
    checkEnd();
    end_ = clampPosition(QPoint(v, end_.y()));
}

void ObrazekFrameController::eEYChange(int v) {
    checkEnd();
    end_ = clampPosition(QPoint(end_.x(), v));
}

void ObrazekFrameController::rbObrazekStartClick() {
    startChecked_ = true;
    // The anchor was taken on the other position, so it is cleared.
    anchor_ = QPoint();
}

void ObrazekFrameController::rbObrazekEndClick() {
    startChecked_ = false;
    anchor_ = QPoint();
}

void ObrazekFrameController::ObrazekImageMouseDown(Qt::MouseButton button, QPoint pos) {
    anchor_ = QPoint();
    // Only the left button starts a drag; any other press ends one.
    dragging_ = button == Qt::LeftButton;
    if (dragging_) anchor_ = pos;
}

void ObrazekFrameController::moveShown(QPoint delta) {
    // The picture follows the mouse; the window stays, so its place on the picture goes the
    // other way.
    QPoint& p = startChecked_ ? start_ : end_;
    // Dragging 10 pixels right lowers the position's x by 10, within the range.
    p = clampPosition(p - delta);
}

bool ObrazekFrameController::ObrazekImageMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                                                   QPoint pos) {
    // pos is read on the picture as it is placed now, so after each move the picture point under
    // the mouse is again anchor_ and the anchor needs no update.
    if (!dragging_ || buttons != Qt::LeftButton || mods != Qt::NoModifier) return false;
    const QPoint before = shownPosition();
    moveShown(pos - anchor_);
    // False when the clamp held the window at an edge and nothing moved.
    return shownPosition() != before;
}

bool ObrazekFrameController::ObrazekImageMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons,
                                                 Qt::KeyboardModifiers mods, QPoint pos) {
    if (button != Qt::LeftButton || !dragging_) return false;
    // A left release always ends the drag, but the last move is applied only when no other button
    // or modifier is held.
    dragging_ = false;
    if (buttons != Qt::NoButton || mods != Qt::NoModifier) return false;
    const QPoint before = shownPosition();
    moveShown(pos - anchor_);
    return shownPosition() != before;
}

// --- Motion ---

void ObrazekFrameController::cbINChange(int item) {
    cbIN_ = std::clamp(item, 0, kPicturePaths - 1);
}

void ObrazekFrameController::cbTimAllChange(int item) {
    cbTimAll_ = std::clamp(item, 0, 10);
}

void ObrazekFrameController::cbOUTChange(int item) {
    // The closing list has one entry more than the opening list, so its upper bound differs.
    cbOUT_ = std::clamp(item, 0, int(ppEnd));
}

PictureAnimationSettings ObrazekFrameController::animationSettings() const {
    PictureAnimationSettings p;
    p.opening = cbIN_;
    p.pauseSeconds = cbTimAll_;
    p.closing = cbOUT_;
    p.start = start_;
    p.end = end_;
    // The y at which the window's bottom meets the picture's bottom: a 100-high picture under a
    // 16-high display gives 84.
    p.floor = bmpGo_.height() - s_.LedY;
    return p;
}

std::int64_t ObrazekFrameController::maxRects() const {
    // Three bytes per LED: 64 x 16 gives 3072 bytes per frame; a display with no LEDs allows no
    // rectangles.
    const std::int64_t frameBytes = std::int64_t(std::max(s_.LedX, 0)) * std::max(s_.LedY, 0) * 3;
    if (frameBytes <= 0) return 0;
    // The smaller of the track limit and the number of frames the schedule's budget still allows.
    return std::min(kMaxTrackPoints, checkBudget(s_.Schedule, BudgetRequest{frameBytes, 0}).maxFrames);
}

PictureAnimation ObrazekFrameController::animation() const {
    return MakeObrazekAnimation(animationSettings(), s_.LedX, s_.LedY, maxRects());
}

// --- Preview, apply ---

std::optional<FrameStream> ObrazekFrameController::CreateAnimObrazekToStream() {
    if (s_.LedX <= 0 || s_.LedY <= 0) return std::nullopt;
    ports_.preview->setStopPressed(false);
    const PictureAnimation a = animation();
    // An animation over budget is refused before any frame is cut.
    if (a.overBudget) {
        const std::int64_t frameBytes = std::int64_t(s_.LedX) * s_.LedY * 3;
        ask::inform(*ports_.questions,
                    budgetRefusalText(checkBudget(s_.Schedule, BudgetRequest{frameBytes, 0}), 0, s_.LedX,
                                      s_.LedY, TTranslator::Get(tBudgetAdvice)),
                    ask::Icon::Warning);
        return std::nullopt;
    }
    StatusPort* status = ports_.status;
    if (status) {
        status->setActivity(TTranslator::Get(tRendering));
        status->setProgress(0);
    }
    std::optional<FrameStream> f;
    {
        CancellableWork work(status);
        try {
            // Cutting reports progress and can be stopped; a stop leaves f empty without a
            // message.
            f = cutPictureFrames(bmpGo_, a.rects, s_.LedX, s_.LedY, s_.LedType, status);
        } catch (const OperationCancelled&) {
        } catch (const std::bad_alloc&) {
            ask::inform(*ports_.questions, outOfMemoryText(), ask::Icon::Warning);
        }
    }
    // The status line is reset on every outcome, refused or not.
    if (status) {
        status->setActivity(QStringLiteral("-"));
        status->setProgress(0);
    }
    return f;
}

void ObrazekFrameController::btnPodgladClick() {
    if (busy_) return;
    // The playing animation is stopped before the new one is rendered.
    ports_.preview->StopPlayedAnimation();
    if (const auto f = CreateAnimObrazekToStream()) ports_.preview->ProcPlayViewStream(*f);
}

void ObrazekFrameController::btnZastosujClick() {
    if (busy_) return;
    ask::QuestionPort& q = *ports_.questions;
    ScheduleModule& s = s_.Schedule;
    const int r = s.TabPRG_Select;
    // Checks run in order: a spot row is selected, that row plays frames, and a confirmation
    // before frames of another kind are replaced.
    if (!s.isSpot(r)) {
        ask::inform(q, TTranslator::Get(tNoSpotChosen), ask::Icon::Warning);
        return;
    }
    tTabPRG& row = s.TabPRG[std::size_t(r)];
    if (!row.PlayAnim) {
        ask::inform(q, TTranslator::Get(tIncompatible), ask::Icon::Warning);
        return;
    }
    // A text or animation spot's own frames are not replaced without a word.
    if (row.SpotType != stObrazek && (row.size_anim > 0 || !row.anim.bytes.isEmpty()) &&
        !ask::yesNo(q, TTranslator::Get(tReplaceOtherKind), TTranslator::Get(tQuestionCaption)))
        return;
    // Stopped before rendering, as in the play button.
    ports_.preview->StopPlayedAnimation();
    const auto stream = CreateAnimObrazekToStream();
    if (!stream) return; // refused with its own message: the row keeps what it had
    // The project counts as changed only after a render that worked.
    s_.Edycja = true;
    setSpotFrames(row, *stream, s_.LedX, s_.LedY);
    row.SpotType = stObrazek;
    CreateTreeViewList(s_);
    ShowImageSpot();
    // pSize is taken from size_anim only after setSpotFrames and the tree rebuild have run.
    row.pSize = tSIZES{true, row.size_anim};
}

void ObrazekFrameController::btnSrodekClick() {
    ask::inform(*ports_.questions, TTranslator::Get(tAddFrameHint), ask::Icon::Information);
}

void ObrazekFrameController::ShowImageSpot() {
    imageSpot_ = spotThumbnail(s_, s_.Schedule.TabPRG_Select);
    // Remembers which kind of thumbnail is shown, so languageChanged redraws the same kind.
    spotError_ = false;
}

void ObrazekFrameController::ShowImageSpotError() {
    imageSpot_ = spotThumbnailError(s_);
    spotError_ = true;
}

void ObrazekFrameController::Button1Click() {
    if (s_.LedX <= 0 || s_.LedY <= 0) return;
    QImage blurred(2 * s_.LedX, 2 * s_.LedY, QImage::Format_RGB32);
    blurred.fill(Qt::white);
    // The reduced picture starts as a copy, the same size as the blurred one.
    QImage reduced = blurred.copy();
    xBlur(blurred);
    RGB2PICX(blurred, reduced, 16, 100);
    ports_.preview->ImportBitmap(reduced);
}

// --- Labels ---

QString ObrazekFrameController::lObrazekZoom() const {
    // A zoom of 50 gives the scale text followed by " 50 %".
    return TTranslator::Get(tScale) + QStringLiteral(" %1 %").arg(zoom_);
}

QString ObrazekFrameController::lObrazekSzer() const {
    return TTranslator::Get(tWidth) + QStringLiteral(" %1 ").arg(bmpGo_.width()) + TTranslator::Get(tPixels);
}

QString ObrazekFrameController::lObrazekWys() const {
    return TTranslator::Get(tHeight) + QStringLiteral(" %1 ").arg(bmpGo_.height()) + TTranslator::Get(tPixels);
}

QString ObrazekFrameController::lObrazek() const {
    return TTranslator::Get(tPicture) + QLatin1Char(' ') + QFileInfo(fileName_).fileName();
}

QString ObrazekFrameController::lCzasEfektu() const {
    const PictureAnimation a = animation();
    // One frame per rectangle, passed to durationText as a count.
    const QString time = durationText(std::int64_t(a.rects.size()));
    // An animation over budget has its time shown after " > ".
    return TTranslator::Get(tDuration) + (a.overBudget ? QStringLiteral(" > ") : QStringLiteral(" ")) + time;
}
