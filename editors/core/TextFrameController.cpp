/*
 * Keeps the text record DefText in step with the editor page's controls (ui_), the font
 * rasteriser, the effect chooser and the target spot or background colour, and hands that record
 * to the generators for a preview or for the frames written into a schedule row. Most handlers end
 * in the same order: font changes go through setBoxFont, which rebuilds the rasteriser from
 * DefText, and text or size changes go through textSizeChanged, which fits the box, reapplies
 * preset start positions, stores the box and places it at the checked point. presetX_ and presetY_
 * decide whether the chooser's preset or the operator's own start value holds on each axis.
 * Rendering works on a copy of DefText and copies back only a raised pause.
 */
#include "editors/core/TextFrameController.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "editors/core/SpotThumbnail.h"
#include "editors/core/TargetRow.h"
#include "editors/core/TextBlur.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextTestPlayer.h"
#include "frames/core/BoxResample.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <algorithm>

namespace {

// Ids of entries in the text table, read through TTranslator::Get.
constexpr int tEmptySpot = 2;
constexpr int tQuestionCaption = 132;
constexpr int tReplaceFrames = 209;
constexpr int tIncompatibleTarget = 210;
constexpr int tUseBackColourQuestion = 211;
constexpr int tUseBackColour = 212;
constexpr int tAddFrameHint = 213;
constexpr int tNoSpotChosen = 406;
constexpr int tSampleText = 913;
constexpr int tFirstSpot = 921;

// Clamps in 64 bits before narrowing, so a position plus a mouse offset cannot wrap; for example
// kTextPositionLimit + 5 gives kTextPositionLimit.
int clampPosition(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, -kTextPositionLimit, kTextPositionLimit));
}

// Fill colour of the empty-target placeholder, chosen by LED type; any type other than ltRG64 and
// ltR8 gets full green.
TColor placeholderColour(TLedType type) {
    switch (type) {
    case ltRG64:
        return makeColor(160, 160, 0);
    case ltR8:
        return makeColor(160, 0, 0);
    default:
        return makeColor(0, 255, 0);
    }
}

} // namespace

TextFrameController::TextFrameController(MainState& state, Ports ports)
    : s_(state), ports_(std::move(ports)), chooser_(DefText, ui_) {
    // The default factory must be in place before setBoxFont below, because it builds the
    // rasteriser through ports_.makeRasteriser.
    if (!ports_.makeRasteriser)
        ports_.makeRasteriser = [](const TextFont& f) { return std::make_shared<QtTextRasteriser>(f); };
    // The font dialog starts on a concrete installed family, bold, 13 pixels high.
    fontDialog_.font = TextFont{installedFamily(QStringLiteral("Verdana")), 10, fsBold, true};
    fontDialog_.colour = makeColor(255, 255, 0);
    textEditFont_ = fontDialog_.font;
    DefText.TextAlias = true;
    swatch_ = fontDialog_.colour;
    chooser_.setDisplay(s_.LedX, s_.LedY);
    // Runs last: it writes the dialog font into DefText and builds the rasteriser that fitBox and
    // the chooser need.
    setBoxFont(fontDialog_.font, fontDialog_.colour);
}

const ScheduleModule& TextFrameController::schedule() const {
    return s_.Schedule;
}

// --- Lifecycle ---

void TextFrameController::newWorkPictures() {
    // With a zero or negative display size both work pictures become null, and the test handlers
    // check bmp_.isNull() before they draw.
    if (s_.LedX > 0 && s_.LedY > 0) {
        bmp_ = QImage(s_.LedX, s_.LedY, QImage::Format_RGB32);
        bmp_.fill(Qt::black);
    } else {
        bmp_ = QImage();
    }
    bmpLed_ = bmp_.copy();
}

void TextFrameController::TextFrameCreate() {
    newWorkPictures();
    TextDemoCreate();
}

// Resets the page to its demo state: the sample text at a size taken from the display, both effect
// lists on their first item, and presets on.
void TextFrameController::TextDemoCreate() {
    newWorkPictures();
    chooser_.setDisplay(s_.LedX, s_.LedY);
    TextFont f = TextFont::fromDefText(DefText);
    // Two thirds of the display height in integer arithmetic, for example LedY 32 gives 640 / 30 =
    // 21.
    f.pointSize = s_.LedY * 20 / 30;
    setBoxFont(f, DefText.FontColor);
    const QString sample = TTranslator::Get(tSampleText);
    sample_ = sample;
    // TextEditChange runs only for a different text, since it also refits the box.
    if (textEdit_ != sample) TextEditChange(sample);
    DefText.Text = textEdit_;
    DefText.BackColor = 0;
    MakeAliasedFont();
    // The pause list is filled only once, so a later reset keeps its selection.
    if (ui_.cbTimAll.items.isEmpty()) {
        chooser_.fillPauseList();
        ui_.cbTimAll.select(DefText.Interval);
    }
    chooser_.InitComboBox();
    ui_.cbIN.select(0);
    ui_.cbOUT.select(0);
    // Read before the chooser's change handlers so that afterEffectHandler can tell whether the
    // start point became checked.
    const bool startWasChecked = ui_.rbTextStartChecked;
    chooser_.cbINChange();
    chooser_.cbOUTChange();
    // Both axes go back to the chooser's preset start position.
    presetX_ = presetY_ = true;
    afterEffectHandler(startWasChecked);
    createOn_ = true;
    // The reset leaves the extra-options box as it is: while it is ticked the options it
    // shows keep their room, or they would lie over the effect lists.
    panelWidth_ = cbExtendText_ ? kParameterPanelWide : kParameterPanelReset;
}

// Refreshes the target list, reapplies the dialog font and text, lays the display out in the last
// panel size and redraws the target thumbnail.
void TextFrameController::openPage() {
    Refresh_cbWybranySpot(s_);
    TextFrameUpdate();
    ImageTextPanelResize(panelSize_.width(), panelSize_.height());
    chooser_.InitializeTextDisplay();
    ShowImageSpot();
}

// Rebuilds the work pictures for the current display size, reapplies the dialog font and colour,
// then refits the text box.
void TextFrameController::TextFrameUpdate() {
    newWorkPictures();
    chooser_.setDisplay(s_.LedX, s_.LedY);
    setBoxFont(fontDialog_.font, fontDialog_.colour);
    DefText.Text = textEdit_;
    swatch_ = fontDialog_.colour;
    MakeAliasedFont();
    textSizeChanged();
}

void TextFrameController::TextFrameClose() {
    bmp_ = QImage();
    bmpLed_ = QImage();
    createOn_ = false;
}

void TextFrameController::languageChanged() {
    chooser_.languageChanged();
    // The operator's own text stays; a sample (of the language before) or nothing gives way
    // to the new language's sample.
    const QString sample = TTranslator::Get(tSampleText);
    // Own text is non-empty and differs from the previous sample; a text equal to the old sample
    // gets replaced.
    const bool ownText = !textEdit_.isEmpty() && textEdit_ != sample_;
    sample_ = sample;
    if (!ownText && textEdit_ != sample) TextEditChange(sample);
    // The target's thumbnail may be the placeholder with its words.
    ShowImageSpot();
}

// --- Text and its box ---

void TextFrameController::TextEditChange(const QString& text) {
    textEdit_ = text;
    DefText.Text = text;
    textSizeChanged();
}

// An auto-sized box takes the size of one line of text; a wrapping box keeps its width and takes
// the height of the wrapped text; otherwise the box is left as it is. Without a rasteriser nothing
// changes.
void TextFrameController::fitBox() {
    TextBoxState& b = ui_.TextLabel;
    if (!font_) return;
    if (b.autoSize) {
        const QSize sz = font_->lineSize(DefText.Text);
        b.width = sz.width();
        b.height = sz.height();
    } else if (b.wordWrap) {
        b.height = GetTextHeight();
    }
}

void TextFrameController::textSizeChanged() {
    fitBox();
    if (presetX_ || presetY_) {
        // Both fields are read before applyPreset, so an axis whose preset flag is off gets the
        // operator's value back through setStart, while an axis on preset keeps what applyPreset
        // leaves.
        const int ownX = ui_.eSX.value, ownY = ui_.eSY.value;
        chooser_.applyPreset();
        setStart(presetX_ ? std::nullopt : std::optional<int>(ownX),
                 presetY_ ? std::nullopt : std::optional<int>(ownY));
    }
    // The box is stored in DefText before it is placed, so the record matches the fitted size.
    storeBox(ui_.TextLabel, DefText);
    placeBoxAtChecked();
}

// Each given axis is clamped and written to its field, the label position and the first start
// point of DefText; nullopt leaves that axis untouched.
void TextFrameController::setStart(std::optional<int> x, std::optional<int> y) {
    if (x) {
        const int v = clampPosition(*x);
        ui_.eSX.value = v;
        ui_.TextPosx = v;
        DefText.sX[0] = v;
    }
    if (y) {
        const int v = clampPosition(*y);
        ui_.eSY.value = v;
        ui_.TextPosY = v;
        DefText.sY[0] = v;
    }
}

// The box follows the start fields or the end fields, depending on which radio is checked.
void TextFrameController::placeBoxAtChecked() {
    TextBoxState& b = ui_.TextLabel;
    if (ui_.rbTextStartChecked) {
        b.left = ui_.eSX.value;
        b.top = ui_.eSY.value;
    } else {
        b.left = ui_.eEX.value;
        b.top = ui_.eEY.value;
    }
}

// Both helpers return 0 while no rasteriser exists.
int TextFrameController::GetTextHeight() const {
    return font_ ? ::GetTextHeight(*font_, DefText.Text, s_.LedX) : 0;
}

int TextFrameController::GetTextLines() const {
    return font_ ? ::GetTextLines(*font_, DefText.Text, s_.LedX) : 0;
}

// The display rectangle's offset in the panel plus the box's position on the display.
QRect TextFrameController::textBoxInPanel() const {
    const TextBoxState& b = ui_.TextLabel;
    return QRect(textImage_.left() + b.left, textImage_.top() + b.top, b.width, b.height);
}

QImage TextFrameController::textBoxPicture(const QRect& area) const {
    // An invalid area falls back to 1 x 1, so the image is never null.
    const QRect a = area.isValid() ? area : QRect(0, 0, 1, 1);
    QImage img(a.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (!font_) return img;
    const TextBoxState& b = ui_.TextLabel;
    // Drawing at minus the area's corner puts that corner at the image origin; an area at (5, 3)
    // draws the text at (-5, -3). Only glyphs show, on a transparent background.
    const QPoint origin = -a.topLeft();
    if (b.wordWrap)
        font_->drawWrapped(img, origin, b.width, b.height, DefText.Text, DefText.FontColor);
    else
        font_->drawLine(img, origin, DefText.Text, DefText.FontColor);
    return img;
}

// --- Font, colour, smoothing ---

void TextFrameController::setBoxFont(const TextFont& font, TColor colour) {
    // The family name is cut to at most 40 characters.
    DefText.FontName = font.family.left(40);
    DefText.FontSize = font.pointSize;
    DefText.FontStyle = font.style;
    DefText.FontColor = colour;
    // The rasteriser is rebuilt last, because it reads the fields just written into DefText.
    rebuildRasteriser();
}

void TextFrameController::rebuildRasteriser() {
    // Built from DefText, so its font fields must be current first; the chooser borrows the raw
    // pointer, while font_ holds the ownership and replaces it on every rebuild.
    font_ = ports_.makeRasteriser(TextFont::fromDefText(DefText));
    chooser_.setRasteriser(font_.get());
}

void TextFrameController::MakeAliasedFont() {
    rebuildRasteriser();
}

void TextFrameController::btnGetFontClick() {
    // No dialog port, or a cancelled dialog, leaves font and colour unchanged.
    if (!ports_.chooseFont) return;
    const auto chosen = ports_.chooseFont(TextFontChoice{TextFont::fromDefText(DefText), DefText.FontColor});
    if (!chosen) return;
    fontDialog_ = *chosen;
    setBoxFont(chosen->font, chosen->colour);
    textEditFont_ = chosen->font;
    // The text-edit font takes the chosen family and style but keeps a fixed size of 10.
    textEditFont_.pointSize = 10;
    swatch_ = chosen->colour;
    MakeAliasedFont();
    // A new font gives the text a new size; preset positions follow it.
    textSizeChanged();
}

void TextFrameController::imageColorTextClick() {
    if (!ports_.chooseColour) return;
    // A cancelled colour dialog changes nothing.
    if (const auto c = ports_.chooseColour(swatch_)) imageColorTextUpdate(*c);
}

void TextFrameController::imageColorTextUpdate(TColor colour) {
    swatch_ = colour;
    fontDialog_.colour = colour;
    DefText.FontColor = colour;
    MakeAliasedFont();
}

void TextFrameController::cbAntiAliasClick(bool checked) {
    DefText.TextAlias = checked;
    MakeAliasedFont();
}

// Only the size changes; family, style and colour come from DefText.
void TextFrameController::setTextLabelFontSize(int points) {
    TextFont f = TextFont::fromDefText(DefText);
    f.pointSize = points;
    setBoxFont(f, DefText.FontColor);
    textSizeChanged();
}

// --- Effect lists ---

void TextFrameController::afterEffectHandler(bool startWasChecked) {
    // If the change checked the start point, rbTextStartClick also updates which shader shows;
    // otherwise the box is only placed again.
    if (!startWasChecked && ui_.rbTextStartChecked)
        rbTextStartClick();
    else
        placeBoxAtChecked();
}

void TextFrameController::cbINChange(int item) {
    const bool startWasChecked = ui_.rbTextStartChecked;
    ui_.cbIN.select(item);
    chooser_.cbINChange();
    // A new opening resets both axes to the preset start; a new closing does not.
    presetX_ = presetY_ = true;
    afterEffectHandler(startWasChecked);
}

void TextFrameController::cbOUTChange(int item) {
    const bool startWasChecked = ui_.rbTextStartChecked;
    ui_.cbOUT.select(item);
    chooser_.cbOUTChange();
    afterEffectHandler(startWasChecked);
}

void TextFrameController::cbTimeInChange(int item) {
    ui_.cbTimeIn.select(item);
    chooser_.cbTimeInChange();
}

void TextFrameController::cbTimeOutChange(int item) {
    ui_.cbTimeOut.select(item);
    chooser_.cbTimeOutChange();
}

void TextFrameController::cbTimAllChange(int item) {
    ui_.cbTimAll.select(item);
    chooser_.cbTimAllChange();
}

// The list and the stored value stay in step: the first item is picked and taken.
void TextFrameController::cbTimeInKeyPress() {
    cbTimeInChange(0);
}

void TextFrameController::cbTimeOutKeyPress() {
    cbTimeOutChange(0);
}

// --- Positions ---

void TextFrameController::eSXChange(int v) {
    // Clamped before the comparison, so entering the current value again keeps the preset, as
    // cbExtendTextClick relies on.
    v = clampPosition(v);
    if (v != ui_.eSX.value) presetX_ = false;
    setStart(v, std::nullopt);
    // Editing a start field checks the start point, and editing an end field checks the end point.
    if (!ui_.rbTextStartChecked)
        rbTextStartClick();
    else
        placeBoxAtChecked();
}

void TextFrameController::eSYChange(int v) {
    v = clampPosition(v);
    if (v != ui_.eSY.value) presetY_ = false;
    setStart(std::nullopt, v);
    if (!ui_.rbTextStartChecked)
        rbTextStartClick();
    else
        placeBoxAtChecked();
}

void TextFrameController::eEXChange(int v) {
    v = clampPosition(v);
    ui_.eEX.value = v;
    DefText.eX[0] = v;
    if (ui_.rbTextStartChecked)
        rbTextEndClick();
    else
        placeBoxAtChecked();
}

void TextFrameController::eEYChange(int v) {
    v = clampPosition(v);
    ui_.eEY.value = v;
    DefText.eY[0] = v;
    if (ui_.rbTextStartChecked)
        rbTextEndClick();
    else
        placeBoxAtChecked();
}

void TextFrameController::rbTextStartClick() {
    ui_.rbTextStartChecked = true;
    placeBoxAtChecked();
    ui_.ShaderEVisible = false;
    // The shader of the checked point shows only when the selected opening is oeFromStart.
    ui_.ShaderSVisible = chooser_.selectedOpening() == oeFromStart;
}

void TextFrameController::rbTextEndClick() {
    ui_.rbTextStartChecked = false;
    placeBoxAtChecked();
    ui_.ShaderSVisible = false;
    ui_.ShaderEVisible = chooser_.selectedOpening() == oeFromStart;
}

bool TextFrameController::TextLabelMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                             Qt::KeyboardModifiers mods, QPoint pos) {
    // A drag starts only on a press of the left button alone, with no other button and no
    // modifier; catch_ keeps the press point.
    dragging_ = button == Qt::LeftButton && buttons == Qt::LeftButton && mods == Qt::NoModifier;
    if (dragging_) catch_ = pos;
    return dragging_;
}

bool TextFrameController::TextLabelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                                             QPoint pos) {
    if (!dragging_ || buttons != Qt::LeftButton || mods != Qt::NoModifier) return false;
    TextBoxState& b = ui_.TextLabel;
    const bool start = ui_.rbTextStartChecked;
    bool moved = false;
    // Only axes whose field is visible for the checked point can move.
    if ((start ? ui_.eSX : ui_.eEX).visible) {
        // The offset from the press point is added to the box position in 64 bits and then
        // clamped; left 10, pressed at x 4 and moved to x 7 gives 13.
        const int v = clampPosition(std::int64_t(b.left) + pos.x() - catch_.x());
        if (v != b.left) {
            moved = true;
            b.left = v;
            if (start) {
                // Dragging the start point turns that axis's preset off, as typing a value does.
                presetX_ = false;
                setStart(v, std::nullopt);
            } else {
                ui_.eEX.value = v;
                DefText.eX[0] = v;
            }
        }
    }
    if ((start ? ui_.eSY : ui_.eEY).visible) {
        const int v = clampPosition(std::int64_t(b.top) + pos.y() - catch_.y());
        if (v != b.top) {
            moved = true;
            b.top = v;
            if (start) {
                presetY_ = false;
                setStart(std::nullopt, v);
            } else {
                ui_.eEY.value = v;
                DefText.eY[0] = v;
            }
        }
    }
    // True when either axis changed.
    return moved;
}

void TextFrameController::cbExtendTextClick(bool checked) {
    cbExtendText_ = checked;
    panelWidth_ = checked ? kParameterPanelWide : kParameterPanelNarrow;
    // Running the handlers with the current values keeps the presets, places the box again and
    // checks the start point.
    eSXChange(ui_.eSX.value);
    eSYChange(ui_.eSY.value);
}

void TextFrameController::ImageTextPanelResize(int panelWidth, int panelHeight) {
    panelSize_ = QSize(panelWidth, panelHeight);
    // Centres the display in the panel with integer halves; a panel 400 wide and LedX 97 give a
    // left of 200 - 48 = 152.
    textImage_ = QRect(panelWidth / 2 - s_.LedX / 2, panelHeight / 2 - s_.LedY / 2, s_.LedX, s_.LedY);
}

// --- Target spot, background colour, start frame ---

int TextFrameController::targetRow() const {
    return resolveTargetRow(s_.Schedule);
}

bool TextFrameController::hasFrames(int row) const {
    // A row has frames when it is a spot whose stored bytes hold at least one whole frame of LedX
    // * LedY * 3; 32 x 16 needs 1536 bytes. A non-positive size means no frames.
    const std::int64_t fb = std::int64_t(std::max(s_.LedX, 0)) * std::max(s_.LedY, 0) * 3;
    return s_.Schedule.isSpot(row) && fb > 0 && s_.Schedule.TabPRG[std::size_t(row)].anim.bytes.size() >= fb;
}

// The target list holds only rows that play, so the selected row's list index is the number of
// playing rows before it; with row 0 playing, row 1 not and row 2 selected and playing, it is 1.
void TextFrameController::WybranySpotSetActive() {
    ScheduleModule& s = s_.Schedule;
    const int count = std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots);
    int item = 0;
    for (int i = 0; i < count; ++i) {
        const bool plays = s.TabPRG[std::size_t(i)].PlayAnim;
        if (i == s.TabPRG_Select) {
            // Changes the index only for a playing row that is inside the list and differs from
            // the current one; the loop ends at the selected row in every case.
            if (plays && item < s.cbWybranySpot.size() && item != s.cbWybranySpot_ItemIndex) {
                s.cbWybranySpot_ItemIndex = item;
                ShowImageSpot();
            }
            return;
        }
        if (plays) ++item;
    }
}

void TextFrameController::cbWybranySpotChange(int item) {
    ScheduleModule& s = s_.Schedule;
    // An item outside the list becomes -1.
    s.cbWybranySpot_ItemIndex = item >= 0 && item < s.cbWybranySpot.size() ? item : -1;
    // A target with frames of its own ends the background colour; over an empty one the
    // colour stays the background.
    if (hasFrames(targetRow())) DefText.UseBackColor = false;
    ShowImageSpot();
}

void TextFrameController::ShowImageSpot() {
    if (s_.LedX <= 0 || s_.LedY <= 0) {
        imageSpot_ = QImage();
        return;
    }
    // The background colour, with its low four bits cleared, fills the whole thumbnail.
    if (DefText.UseBackColor) {
        imageSpot_ = solidImage(s_.LedX, s_.LedY, DefText.BackColor & ~TColor(0x0F));
        return;
    }
    // The placeholder is drawn first, and the target row's middle frame goes over it when a target
    // is resolved.
    const TColor fill = placeholderColour(s_.LedType);
    imageSpot_ = spotPlaceholder(s_.LedX, s_.LedY, QColor(colorRed(fill), colorGreen(fill), colorBlue(fill)),
                                 TTranslator::Get(tEmptySpot));
    const int r = targetRow();
    if (r >= 0) drawMiddleFrame(s_.Schedule.TabPRG[std::size_t(r)], s_.LedX, s_.LedY, imageSpot_);
}

void TextFrameController::ImageSpotClick() {
    ScheduleModule& s = s_.Schedule;
    // While editing, an answer of no to the question ends the background mode and picks the first
    // listed target, or -1 when the list is empty.
    if (s_.Edycja && !ask::yesNo(*ports_.questions, TTranslator::Get(tUseBackColourQuestion),
                                 TTranslator::Get(tQuestionCaption), ask::Icon::Information)) {
        DefText.UseBackColor = false;
        s.cbWybranySpot_ItemIndex = s.cbWybranySpot.isEmpty() ? -1 : 0;
        ShowImageSpot();
        return;
    }
    const auto colour = ports_.chooseColour ? ports_.chooseColour(DefText.BackColor) : std::nullopt;
    if (!colour) return; // cancelled: neither the mode nor the colour changes
    DefText.BackColor = *colour;
    // A background colour clears the target choice.
    s.cbWybranySpot_ItemIndex = -1;
    DefText.UseBackColor = true;
    ShowImageSpot();
}

QString TextFrameController::targetListText() const {
    const ScheduleModule& s = s_.Schedule;
    const int item = s.cbWybranySpot_ItemIndex;
    if (item >= 0 && item < s.cbWybranySpot.size()) return s.cbWybranySpot[item];
    // Without a listed target the text names either the background colour or the first spot.
    return TTranslator::Get(DefText.UseBackColor ? tUseBackColour : tFirstSpot);
}

void TextFrameController::edOdRamkiChange(int v) {
    // The start frame is kept in the range 0 to kMaxStartFrame.
    edOdRamki_ = std::clamp(v, 0, kMaxStartFrame);
    DefText.OdRamki = edOdRamki_;
}

// --- Preview and apply ---

TextRenderContext TextFrameController::renderContext() const {
    TextRenderContext c;
    c.LedX = s_.LedX;
    c.LedY = s_.LedY;
    c.LedType = s_.LedType;
    // The context borrows the rasteriser from font_.
    c.rasteriser = font_.get();
    c.status = ports_.status;
    c.questions = ports_.questions;
    c.boxWidth = ui_.TextLabel.width;
    c.boxHeight = ui_.TextLabel.height;
    c.endFieldX = ui_.eEX.value;
    c.endFieldY = ui_.eEY.value;
    return c;
}

TextRenderResult TextFrameController::render(bool forPreview) {
    // Written before the copy below, so the copy carries the current start frame.
    DefText.OdRamki = edOdRamki_;
    // The last rendering goes first: it would otherwise stay alive beside the next one.
    lastRender_ = {};
    // The generators adjust the record they are given (end points, a raised pause); they get
    // a copy, so the record keeps what the controls show.
    tDefText def = DefText;
    TextRenderResult r = forPreview ? ::btnPlayTextClick(def, renderContext(), s_.Schedule, *ports_.preview)
                                    : CreateAnimationAllTypes(def, renderContext(), s_.Schedule);
    // Of the generators' changes to the copy, only a raised pause reaches DefText and the pause
    // list.
    if (r.intervalRaised) {
        DefText.Interval = def.Interval;
        ui_.cbTimAll.select(def.Interval);
    }
    return r;
}

void TextFrameController::btnPlayTextClick() {
    lastRender_ = render(true);
}

void TextFrameController::btnSaveToStreamTextClick() {
    ask::QuestionPort& q = *ports_.questions;
    // While editing, replacing the row's frames needs the operator's consent.
    if (s_.Edycja && !ask::yesNo(q, TTranslator::Get(tReplaceFrames), TTranslator::Get(tQuestionCaption),
                                 ask::Icon::Information))
        return;
    // Playback stops before the rendering and before the row's frames are replaced.
    ports_.preview->StopPlayedAnimation();
    ScheduleModule& s = s_.Schedule;
    const int r = targetRow();
    if (r < 0) {
        ask::inform(q, TTranslator::Get(tNoSpotChosen), ask::Icon::Warning);
        return;
    }
    // A target that does not play cannot take the frames.
    if (!s.TabPRG[std::size_t(r)].PlayAnim) {
        ask::inform(q, TTranslator::Get(tIncompatibleTarget), ask::Icon::Warning);
        return;
    }
    lastRender_ = render(false);
    if (!lastRender_.ok) return; // refused with its own message: the row keeps its frames
    s_.Edycja = true;
    tTabPRG& row = s.TabPRG[std::size_t(r)];
    setSpotFrames(row, lastRender_.stream, s_.LedX, s_.LedY);
    row.pSize = tSIZES{true, row.size_anim};
    // The list index is saved before the list is rebuilt, and restored only if it is still in
    // range.
    const int item = s.cbWybranySpot_ItemIndex;
    CreateTreeViewList(s_);
    Refresh_cbWybranySpot(s_);
    s.cbWybranySpot_ItemIndex = item >= 0 && item < s.cbWybranySpot.size() ? item : -1;
    // The row now has frames of its own, so the background mode ends.
    DefText.UseBackColor = false;
    ShowImageSpot();
    if (s.hooks.targetSpotsChanged) s.hooks.targetSpotsChanged();
}

void TextFrameController::btnSrodekClick() {
    ask::inform(*ports_.questions, TTranslator::Get(tAddFrameHint), ask::Icon::Information);
}

// --- Hidden test controls ---

void TextFrameController::showWorkPicture() {
    if (bmp_.isNull()) return;
    // The work picture is converted into bmpLed_ and sent to the preview.
    RGB2PICX(bmp_, bmpLed_, 16, 100);
    ports_.preview->ImportBitmap(bmpLed_);
}

void TextFrameController::AdvGlowButton1Click() {
    if (bmp_.isNull()) return;
    bmp_.fill(Qt::black);
    // Rebuilt first, so the drawing uses DefText's current font and colour.
    MakeAliasedFont();
    font_->drawLine(bmp_, QPoint(ui_.TextPosx, ui_.TextPosY), DefText.Text, DefText.FontColor);
    showWorkPicture();
}

void TextFrameController::AdvGlowButton2Click() {
    if (bmp_.isNull()) return;
    xBlur(bmp_);
    showWorkPicture();
}

void TextFrameController::AdvGlowButton3Click() {
    if (bmp_.isNull()) return;
    bmp_.fill(Qt::black);
    // The label shows how many lines the wrapped text takes.
    labelRotate_ = QString::number(GetTextLines());
    font_->drawWrapped(bmp_, QPoint(0, 0), s_.LedX, s_.LedY, DefText.Text, DefText.FontColor);
    showWorkPicture();
}

void TextFrameController::AdvGlowButton4Click() {
    // A copy, so the test run cannot change the record the controls show.
    tDefText def = DefText;
    ::AdvGlowButton4Click(def, renderContext(), font_, *ports_.preview);
}

void TextFrameController::ScrollBarRotateChange(int position) {
    // The label shows the position, then the wrapped text is drawn again.
    labelRotate_ = QString::number(position);
    AdvGlowButton3Click();
}
