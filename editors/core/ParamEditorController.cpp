/*
 * Edits a parameter spot held in DefText: one line of caption showing the date, the time, both, a
 * random temperature, a name-day text, a day text, or one of the display's stored texts, placed
 * standing or moving on the LED window. Every caption goes through setCaption, which caps its
 * length, and takeCaption, which copies it into DefText with its measured size. The placement
 * handlers clamp positions and steps into DefText, and frame_ calls TextFrameUpdate back after its
 * own changes. Preview and apply both first check the motion and build the path; preview renders
 * frames, while apply empties the row's frames and writes script lines. The clock, random numbers,
 * stored texts, colour dialog and rasteriser come through Ports, and the clock, random numbers and
 * rasteriser fall back to the system clock, Qt's global generator and a Qt rasteriser when unset.
 */
#include "editors/core/ParamEditorController.h"

#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "calendar/core/DayTable.h"
#include "editors/core/ParamRender.h"
#include "editors/core/ParamScript.h"
#include "editors/core/RenderLimits.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

namespace param {

namespace {

// Keys into the text table read through TTranslator::Get.
constexpr int tStoredTextChosen = 301;
constexpr int tDisplayOffline = 302;
constexpr int tNeverOnTheDisplay = 303;
constexpr int tBothStepsZero = 305;
constexpr int tSpot = 306;
constexpr int tSaved = 307;
constexpr int tNotForStoredText = 308;
constexpr int tNoSpotChosen = 406;
constexpr int tNotAParameterSpot = 407;
constexpr int tStoredTextUnread = 1300;

QString dateText(const QDate& d) {
    return QLocale::system().toString(d, QLocale::ShortFormat);
}

// The system's long time form without a time-zone name: what a clock shows.
QString timeText(const QTime& t) {
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    // A format such as "HH:mm:ss t" becomes "HH:mm:ss " and then, trimmed, "HH:mm:ss".
    return QLocale::system().toString(t, f.trimmed());
}

} // namespace

// The same font is given to the rasteriser and copied into DefText by ParamDemoCreate, so the
// measured size matches the recorded font.
TextFont labelFont() {
    return TextFont{QStringLiteral("Verdana"), 10, fsBold, false};
}

ParamEditorController::ParamEditorController(MainState& state, Ports ports)
    : s_(state), ports_(std::move(ports)),
      frame_(state, DefText, FrameControls::Ports{ports_.preview, ports_.chooseColour, [this] { TextFrameUpdate(); }}) {
    if (!ports_.makeRasteriser)
        ports_.makeRasteriser = [](const TextFont& f) { return std::make_shared<QtTextRasteriser>(f); };
    font_ = ports_.makeRasteriser(labelFont());
}

QDateTime ParamEditorController::now() const {
    // With no clock port the system clock is read.
    return ports_.now ? ports_.now() : QDateTime::currentDateTime();
}

// --- Lifecycle ---

void ParamEditorController::ParamFormCreate() {
    ParamDemoCreate();
}

void ParamEditorController::ParamDemoCreate() {
    // The depth's defaults come first and the label font replaces their font fields afterwards.
    DefText = defaultRecord(s_.LedType);
    const TextFont f = labelFont();
    DefText.FontName = f.family;
    DefText.FontSize = f.pointSize;
    DefText.FontStyle = f.style;
    eCzas_ = 1;
    DefText.FPS = kFramesPerSecond;
    moving_ = false;
    czasEnabled_ = true;
    DefText.stepX = DefText.stepY = 0;
    DefText.RamkaMove = 1;
    frame_.applyDepth(s_.LedType);
    frame_.reset();
    numberShown_ = false;
    sTekst_.clear();
    DefText.TextNr = 0;
    DefText.Parametr = ptTime;
    // The caption is set and taken before the position fields, because eSYChange below uses the
    // measured TextHeight.
    setCaption(timeText(now().time()));
    takeCaption();
    TextFrameUpdate();
    // With a panel already known, its display rectangle is laid out again for the new display
    // size.
    if (panelSize_.isValid()) ImageTextPanelResize(panelSize_.width(), panelSize_.height());
    // Starts just right of the display; for a 16-high display and a 12-high caption, y is (16 -
    // 12) / 2 = 2.
    eSXChange(s_.LedX + 2);
    eSYChange((s_.LedY - DefText.TextHeight) / 2);
    timerOn_ = true;
    arrowShown_ = false;
    track_.clear();
}

void ParamEditorController::ParamFormClose() {
    // Only stops the clock refresh; the record keeps its values.
    timerOn_ = false;
}

void ParamEditorController::DecodeTabPRG2DefText(int row) {
    // Rows that are not spots leave DefText as it is.
    if (!s_.Schedule.isSpot(row)) return;
    DefText = recordFromRow(s_.Schedule.TabPRG[std::size_t(row)], s_.LedType, DefText);
}

void ParamEditorController::InsertDefText2Window() {
    // The steps are saved first because choosing a stored text below overwrites stepX with -1.
    const int stepX = DefText.stepX, stepY = DefText.stepY;
    // The record stores frames; the field shows whole seconds.
    eCzasChange(DefText.FPS / kFramesPerSecond);
    eKXChange(stepX);
    eKYChange(stepY);
    eSXChange(DefText.sX);
    eSYChange(DefText.sY);
    frame_.recordChanged();
    setCaption(DefText.Text);
    cbTypParametruChange(DefText.Parametr);
    // A stored text is always moving; the spot's own movement stays when it has one.
    if (DefText.Parametr == ptText && (stepX != 0 || stepY != 0)) {
        eKXChange(stepX);
        eKYChange(stepY);
    }
    // Whether the spot moves follows from its steps after all handlers have run.
    moving_ = DefText.stepX != 0 || DefText.stepY != 0;
    TextFrameUpdate();
}

void ParamEditorController::openRow() {
    DecodeTabPRG2DefText(s_.Schedule.TabPRG_Select);
    InsertDefText2Window();
}

void ParamEditorController::TextFrameUpdate() {
    // A display of no LEDs gets a null picture instead of a zero-sized one.
    if (s_.LedX > 0 && s_.LedY > 0) {
        bmp_ = QImage(s_.LedX, s_.LedY, QImage::Format_RGB32);
        bmp_.fill(QColor(colorRed(DefText.BackColor), colorGreen(DefText.BackColor), colorBlue(DefText.BackColor)));
    } else {
        bmp_ = QImage();
    }
}

void ParamEditorController::applyDepth(TLedType type) {
    const ParamDefaults d = paramDefaults(type);
    DefText.FontColor = d.FontColor;
    DefText.BackColor = d.BackColor;
    frame_.applyDepth(type);
    TextFrameUpdate();
}

// --- Type and stored text ---

void ParamEditorController::setCaption(const QString& caption) {
    // Longer captions are cut to kMaxTextLength characters.
    caption_ = caption.left(kMaxTextLength);
}

// DefText.Text and its size change only here; the clock refresh updates caption_ alone.
void ParamEditorController::takeCaption() {
    DefText.Text = caption_;
    const QSize size = font_->lineSize(caption_);
    DefText.TextWidth = size.width();
    DefText.TextHeight = size.height();
}

void ParamEditorController::cbTypParametruChange(int item) {
    // Each choice starts from a standing, clock-free state; only the three clock kinds turn the
    // refresh back on.
    numberShown_ = false;
    sTekst_.clear();
    timerOn_ = false;
    DefText.Parametr = std::clamp(item, 0, kParamKinds - 1);
    czasEnabled_ = true;
    const QDateTime t = now();
    const QDate today = t.date();
    switch (DefText.Parametr) {
    case ptDate:
        setCaption(dateText(today));
        timerOn_ = true;
        break;
    case ptTime:
        setCaption(timeText(t.time()));
        timerOn_ = true;
        break;
    case ptDateTime:
        setCaption(dateText(today) + u' ' + timeText(t.time()));
        timerOn_ = true;
        break;
    case ptTemp: {
        const auto random = [this](int bound) {
            return ports_.random ? ports_.random(bound) : int(QRandomGenerator::global()->bounded(bound));
        };
        // The whole part is 18 to 22 and the tenth 0 to 4 with the global generator, giving a
        // caption such as "20,3°C".
        const int whole = 18 + random(5);
        setCaption(QStringLiteral("%1,%2\u00B0C").arg(whole).arg(random(5)));
        break;
    }
    case ptNameDay:
        setCaption(TNameDay::getNameDay(today.month(), today.day()));
        break;
    case ptSunDay:
        setCaption(TNameDay::getFullDayInfo(today.month(), today.day()));
        break;
    case ptText:
        // Shows the chosen stored text, then makes it move left one pixel per frame with the time
        // field disabled.
        cbNumerTekstuChange(DefText.TextNr);
        moving_ = true;
        czasEnabled_ = false;
        eKXChange(-1);
        break;
    }
    // Every kind's caption is taken into DefText here, the stored text for a second time.
    takeCaption();
    arrowShown_ = true;
}

QString ParamEditorController::GetSTekst(int n) const {
    // Offline, a fixed message names the text by its 1-based number: n = 0 shows 1.
    if (!s_.LEDOnline)
        return TTranslator::Get(tStoredTextChosen) + u' ' + QString::number(n + 1) + QStringLiteral(" .") +
               TTranslator::Get(tDisplayOffline);
    const std::optional<QString> text = ports_.storedText ? ports_.storedText(n) : std::nullopt;
    // No port, or no text from it, gives the unread message with the same 1-based number.
    return text ? *text : TTranslator::Get(tStoredTextUnread).arg(n + 1);
}

void ParamEditorController::cbNumerTekstuChange(int item) {
    // Out-of-range numbers stop at the first or last stored text.
    const int n = std::clamp(item, 0, kStoredTexts - 1);
    numberShown_ = true;
    sTekst_ = GetSTekst(n);
    setCaption(sTekst_);
    takeCaption();
    DefText.TextNr = n;
    timerOn_ = false;
    arrowShown_ = true;
}

void ParamEditorController::TimerRefreshTimer() {
    // Only date, time and date-time captions follow the clock.
    if (!timerOn_) return;
    const QDateTime t = now();
    switch (DefText.Parametr) {
    case ptDate: setCaption(dateText(t.date())); break;
    case ptTime: setCaption(timeText(t.time())); break;
    case ptDateTime: setCaption(dateText(t.date()) + u' ' + timeText(t.time())); break;
    default: break;
    }
}

// --- Placing ---

void ParamEditorController::eSXChange(int v) {
    // Positions are clamped to ±kPositionLimit.
    DefText.sX = std::clamp(v, -kPositionLimit, kPositionLimit);
    arrowShown_ = true;
}

void ParamEditorController::eSYChange(int v) {
    DefText.sY = std::clamp(v, -kPositionLimit, kPositionLimit);
    arrowShown_ = true;
}

void ParamEditorController::eKXChange(int v) {
    // Steps are one pixel at most in each direction: 5 becomes 1 and -3 becomes -1.
    DefText.stepX = std::clamp(v, -1, 1);
    arrowShown_ = true;
}

void ParamEditorController::eKYChange(int v) {
    DefText.stepY = std::clamp(v, -1, 1);
    arrowShown_ = true;
}

void ParamEditorController::eCzasChange(int v) {
    eCzas_ = std::clamp(v, kMinSeconds, kMaxSeconds);
    // FPS holds the standing length in frames: seconds times kFramesPerSecond.
    DefText.FPS = eCzas_ * kFramesPerSecond;
}

void ParamEditorController::rbCzasClick() {
    // Ignored for a stored text, which only moves.
    if (!czasEnabled_) return;
    moving_ = false;
    // A moving path set the length from the way across; standing, the time field counts.
    eCzasChange(eCzas_);
}

void ParamEditorController::rbRuchClick() {
    moving_ = true;
}

void ParamEditorController::ImageTextPanelResize(int panelWidth, int panelHeight) {
    panelSize_ = QSize(panelWidth, panelHeight);
    // The display rectangle sits in the panel's middle: a 300 x 100 panel with 64 x 16 LEDs gives
    // (118, 42, 64, 16).
    textImage_ = QRect(panelWidth / 2 - s_.LedX / 2, panelHeight / 2 - s_.LedY / 2, s_.LedX, s_.LedY);
    // Passing the position through its handlers again shows the arrow.
    eSXChange(DefText.sX);
    eSYChange(DefText.sY);
}

QRect ParamEditorController::labelInPanel() const {
    // The caption's place in panel pixels: the display's corner plus the spot's offset.
    return QRect(textImage_.topLeft() + QPoint(DefText.sX, DefText.sY), font_->lineSize(caption_));
}

QImage ParamEditorController::labelPicture() const {
    const QSize size = font_->lineSize(caption_);
    // An empty caption measures empty and gives a null picture.
    if (size.isEmpty()) return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    font_->drawLine(img, QPoint(0, 0), caption_, DefText.FontColor);
    return img;
}

QImage ParamEditorController::ImageArrow() const {
    // The arrow traces 256 pixels from the label's middle, one step per pixel, going from red to
    // blue; pixels outside the panel are skipped, and with both steps zero every pixel falls on
    // the middle.
    if (!arrowShown_ || panelSize_.isEmpty()) return {};
    QImage img(panelSize_, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QRect label = labelInPanel();
    QPoint p(label.left() + label.width() / 2, label.top() + label.height() / 2);
    for (int j = 0; j < 256; ++j) {
        if (img.rect().contains(p)) img.setPixel(p, qRgb(255 - j, 0, j));
        p += QPoint(DefText.stepX, DefText.stepY);
    }
    return img;
}

bool ParamEditorController::TextLabelMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                               Qt::KeyboardModifiers mods, QPoint pos) {
    // Only a plain left press with no other button or modifier starts a drag; the arrow hides
    // while it lasts.
    if (button != Qt::LeftButton || buttons != Qt::LeftButton || mods != Qt::NoModifier) return false;
    dragging_ = true;
    catch_ = pos;
    arrowShown_ = false;
    return true;
}

bool ParamEditorController::TextLabelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos) {
    if (!dragging_ || buttons != Qt::LeftButton || mods != Qt::NoModifier) return false;
    const QPoint d = pos - catch_;
    // No change from the press point moves nothing and returns false.
    if (d.isNull()) return false;
    eSXChange(DefText.sX + d.x());
    eSYChange(DefText.sY + d.y());
    arrowShown_ = false;
    return true;
}

void ParamEditorController::TextLabelMouseUp() {
    dragging_ = false;
    arrowShown_ = true;
}

void ParamEditorController::applyPlacement(bool moving, int stepX, int stepY, int sX, int sY) {
    // The mode is chosen first; for a stored text a standing request is ignored and the mode is
    // left as it was.
    if (moving)
        rbRuchClick();
    else
        rbCzasClick();
    eKXChange(stepX);
    eKYChange(stepY);
    eSXChange(sX);
    eSYChange(sY);
}

void ParamEditorController::btnSrodekClick() {
    // A stored text only moves, so the centring preset is refused for it.
    if (DefText.Parametr == ptText) {
        ask::inform(*ports_.questions, TTranslator::Get(tNotForStoredText), ask::Icon::Information);
        return;
    }
    const QSize l = font_->lineSize(caption_);
    // Centred and standing: a 40 x 12 caption on a 64 x 16 display is placed at (12, 2) for 3
    // seconds.
    applyPlacement(false, 0, 0, s_.LedX / 2 - l.width() / 2, s_.LedY / 2 - l.height() / 2);
    eCzasChange(3);
}

// Each horizontal preset moves the way its caption says: the display gets the same step.
void ParamEditorController::btnWLewoClick() {
    const QSize l = font_->lineSize(caption_);
    // Starts one pixel past the right edge and steps left.
    applyPlacement(true, -1, 0, s_.LedX + 1, s_.LedY / 2 - l.height() / 2);
}

void ParamEditorController::btnWPrawoClick() {
    const QSize l = font_->lineSize(caption_);
    // Starts one pixel past the left edge, the caption's full width outside, and steps right.
    applyPlacement(true, +1, 0, -l.width() - 1, s_.LedY / 2 - l.height() / 2);
}

void ParamEditorController::btnWDolClick() {
    const QSize l = font_->lineSize(caption_);
    // Starts above the display and steps down.
    applyPlacement(true, 0, +1, s_.LedX / 2 - l.width() / 2, -l.height() - 1);
}

void ParamEditorController::btnDoGoryClick() {
    const QSize l = font_->lineSize(caption_);
    // Starts below the display and steps up.
    applyPlacement(true, 0, -1, s_.LedX / 2 - l.width() / 2, s_.LedY + 1);
}

// --- Colours ---

void ParamEditorController::imageColorFontClick() {
    // Without a colour port, or with the dialog cancelled, the colour stays but the background is
    // still drawn again.
    if (ports_.chooseColour)
        if (const auto c = ports_.chooseColour(DefText.FontColor)) DefText.FontColor = *c;
    TextFrameUpdate();
}

void ParamEditorController::imageColorBackClick() {
    if (ports_.chooseColour)
        if (const auto c = ports_.chooseColour(DefText.BackColor)) DefText.BackColor = *c;
    TextFrameUpdate();
}

// --- Preview and apply ---

bool ParamEditorController::CreatePath() {
    PathInput in;
    in.sX = DefText.sX;
    in.sY = DefText.sY;
    in.stepX = DefText.stepX;
    in.stepY = DefText.stepY;
    in.textWidth = DefText.TextWidth;
    in.textHeight = DefText.TextHeight;
    in.frames = DefText.FPS;
    in.moving = moving_;
    std::vector<QPoint> path = param::CreatePath(in, s_.LedX, s_.LedY);
    // A path that never meets the display is refused with a warning, and track_ keeps its earlier
    // path.
    if (path.empty()) {
        ask::inform(*ports_.questions, TTranslator::Get(tNeverOnTheDisplay), ask::Icon::Warning);
        return false;
    }
    track_ = std::move(path);
    // A moving path sets its own length: a 40-wide caption on a 64-wide display gives 104 frames.
    if (moving_) DefText.FPS = DefText.TextWidth + s_.LedX;
    return true;
}

bool ParamEditorController::refuseMotion() {
    // Returns true when refused; moving with both steps zero is refused before any path is built.
    if (moving_ && DefText.stepX == 0 && DefText.stepY == 0) {
        ask::inform(*ports_.questions, TTranslator::Get(tBothStepsZero), ask::Icon::Warning);
        return true;
    }
    return !CreatePath();
}

void ParamEditorController::btnPodgladClick() {
    if (refuseMotion()) return;
    ports_.preview->StopPlayedAnimation();
    RenderInput in;
    in.record = &DefText;
    in.caption = caption_;
    in.font = font_.get();
    // Standing, the track is FPS copies of one position; a negative FPS gives an empty track.
    in.track = moving_ ? track_ : std::vector<QPoint>(std::size_t(std::max(DefText.FPS, 0)),
                                                      QPoint(DefText.sX, DefText.sY));
    in.ledX = s_.LedX;
    in.ledY = s_.LedY;
    in.type = s_.LedType;
    std::optional<FrameStream> frames;
    try {
        // Running out of memory while rendering becomes a warning.
        frames = CreateAnimParameter(in, ports_.status);
    } catch (const std::bad_alloc&) {
        ask::inform(*ports_.questions, outOfMemoryText(), ask::Icon::Warning);
        return;
    }
    if (!frames) {
        // Over what one stream may hold: told in seconds at this display's size.
        const std::int64_t frameBytes = FrameStream{s_.LedX, s_.LedY, s_.LedType, {}}.frameSize();
        const auto n = std::int64_t(in.track.size());
        const BudgetVerdict v = checkBudget(s_.Schedule, BudgetRequest{frameBytes, n, 0});
        ask::inform(*ports_.questions, budgetRefusalText(v, n, s_.LedX, s_.LedY, {}), ask::Icon::Warning);
        return;
    }
    ports_.preview->ProcPlayViewStream(*frames);
}

int ParamEditorController::selectedParamRow(bool report) {
    const ScheduleModule& s = s_.Schedule;
    const int r = s.TabPRG_Select;
    int refusal = 0;
    // A row is accepted when it is a spot and either has the Param flag or is already a parameter
    // spot.
    if (!s.isSpot(r))
        refusal = tNoSpotChosen;
    else if (!s.TabPRG[std::size_t(r)].Param && s.TabPRG[std::size_t(r)].SpotType != stParam)
        refusal = tNotAParameterSpot;
    if (refusal == 0) return r;
    if (report) ask::inform(*ports_.questions, TTranslator::Get(refusal), ask::Icon::Warning);
    // -1 means refused, with the reason shown only when report is set.
    return -1;
}

void ParamEditorController::btnZastosujClick() {
    // The preview stops even when the apply is then refused.
    ports_.preview->StopPlayedAnimation();
    const int r = selectedParamRow(true);
    if (r < 0 || refuseMotion()) return;
    ScheduleModule& s = s_.Schedule;
    tTabPRG& row = s.TabPRG[std::size_t(r)];
    row.Param = true;
    row.SpotType = stParam;
    row.PlayAnim = false;
    row.EndProgram = false;
    // A parameter spot has no frames: nothing of an earlier script or stream may stay.
    row.anim = FrameStream{};
    row.size_anim = 0;
    row.clearSettings();
    // The script lines are written before the row is selected, decoded and reported.
    EncodeTaDefText2TabPRG(r);
    s.ListViewDG_Select = r;
    ::DecodeListCommand(s_, r);
    row.view.clear();
    row.size_view.fill(0);
    ::GoMakeRaportCommand(s_, r);
    // The grid is resized after the report for the row has been made.
    call(s.hooks.resizeGrid);
    s_.Edycja = true;
    ask::inform(*ports_.questions, TTranslator::Get(tSpot) + u' ' + row.pname + u' ' + TTranslator::Get(tSaved),
                ask::Icon::Information);
}

void ParamEditorController::EncodeTaDefText2TabPRG(int row) {
    if (!s_.Schedule.isSpot(row)) return;
    tTabPRG& r = s_.Schedule.TabPRG[std::size_t(row)];
    // The script is built from DefText and the row's own name, and replaces the row's earlier
    // lines.
    r.list = scriptLines(DefText, r.pname);
    for (const QString& line : r.list)
        call(s_.Schedule.hooks.debugLine, line);
}

} // namespace param
