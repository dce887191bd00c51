/*
 * Keeps the settings of the border panel: two colour swatches, dot or gray mode, and the width,
 * step and move choices. After each change of these, DrawRamkaImageList rebuilds the pattern FPix
 * and the sample images. cbShowRamkaClick copies the chosen settings into the selected spot's
 * pFrame. btnSaveRamkaClick checks the spot with burnInRefusal, asks, and then lays the border
 * into the spot's frame stream. Questions, colour picking, the preview and the change notice all
 * go through ports_.
 */
#include "project/core/FrameTool.h"

#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/ScheduleGrid.h"

#include <algorithm>

namespace {

// Indices of texts fetched with TTranslator::Get.
constexpr int tQuestionCaption = 132;
constexpr int tNoSpotSelected = 690;
constexpr int tBurnInQuestion = 691;
constexpr int tOtherDisplaySize = 1290;
constexpr int tBurnedIn = 1561;

const tTabPRG* selectedSpot(const MainState& st) {
    const ScheduleModule& s = st.Schedule;
    // Null when TabPRG_Select does not name a spot.
    return s.isSpot(s.TabPRG_Select) ? &s.TabPRG[std::size_t(s.TabPRG_Select)] : nullptr;
}

} // namespace

FrameTool::FrameTool(MainState& state, Ports ports) : s_(state), ports_(std::move(ports)) {
    // Building the pattern here means FPix and the images are set before any control is used.
    DrawRamkaImageList();
}

bool FrameTool::checkBoxShown() const {
    const tTabPRG* spot = selectedSpot(s_);
    // The box shows when nothing is selected or the spot carries no parameter line.
    return !spot || !spot->Param;
}

void FrameTool::DrawColorImageSRamka(const QColor& c) {
    imageSRamka = c;
}

void FrameTool::DrawColorImageDRamka(const QColor& c) {
    imageDRamka = c;
}

void FrameTool::Make_FPix() {
    // The width item is offset by two, so item 0 draws a border 2 wide.
    FPix = ::Make_FPix(s_.LedX, s_.LedY, imageSRamka, imageDRamka, cbSzerokosc + 2);
}

void FrameTool::Make_FGrayPix() {
    FPix = ::Make_FGrayPix(s_.LedX, s_.LedY, imageSRamka, imageDRamka);
}

void FrameTool::DrawRamkaImageList() {
    // In dot mode ImageRamka keeps its last picture; in gray mode ImageListRamka stays empty after
    // this clear.
    ImageListRamka.clear();
    if (rbDOT) {
        ImageListRamka = twoColourSamples(imageSRamka, imageDRamka);
        Make_FPix();
    } else {
        Make_FGrayPix();
        ImageRamka = patternStrip(FPix, kStripWidth, kStripHeight, s_.LedType);
    }
}

void FrameTool::cbShowRamkaClick(bool checked) {
    tTabPRG* spot = s_.Schedule.selected();
    if (!spot) {
        ask::inform(*ports_.questions, TTranslator::Get(tNoSpotSelected), ask::Icon::Information);
        cbShowRamka = false;
        return;
    }
    cbShowRamka = checked;
    DrawColorImageSRamka(imageSRamka);
    DrawColorImageDRamka(imageDRamka);
    tFRAME& f = spot->pFrame;
    f.active = checked;
    f.Step = cbRamka;
    // Shifting by four keeps the high four bits of each channel: 255 becomes 15 and 128 becomes 8.
    f.R = std::uint8_t(imageSRamka.red() >> 4);
    f.G = std::uint8_t(imageSRamka.green() >> 4);
    f.B = std::uint8_t(imageSRamka.blue() >> 4);
    f.bR = std::uint8_t(imageDRamka.red() >> 4);
    f.bG = std::uint8_t(imageDRamka.green() >> 4);
    f.bB = std::uint8_t(imageDRamka.blue() >> 4);
}

void FrameTool::rbDOTClick() {
    rbDOT = true;
    DrawRamkaImageList();
}

void FrameTool::rbGrayClick() {
    rbDOT = false;
    // Gray mode resets the width and step choices to 0 before it redraws.
    cbSzerokosc = 0;
    cbRamka = 0;
    DrawRamkaImageList();
}

void FrameTool::cbRamkaChange(int item) {
    // The step and the width are kept equal here and in cbSzerokoscChange. Out-of-range items are
    // clamped, so 99 becomes kWidthItems - 1.
    cbRamka = cbSzerokosc = std::clamp(item, 0, kWidthItems - 1);
    DrawRamkaImageList();
}

void FrameTool::cbSzerokoscChange(int item) {
    cbRamka = cbSzerokosc = std::clamp(item, 0, kWidthItems - 1);
    DrawRamkaImageList();
}

void FrameTool::cbRuchChange(int item) {
    cbRuch = std::clamp(item, 0, kMoveItems - 1);
}

void FrameTool::chooseSwatch(QColor& swatch) {
    // Without a chooser, or when it returns nothing, the swatch keeps its colour, and the pattern
    // is still redrawn.
    if (ports_.chooseColour)
        if (const auto c = ports_.chooseColour(swatch)) swatch = *c;
    DrawRamkaImageList();
}

void FrameTool::imageSRamkaClick() {
    chooseSwatch(imageSRamka);
}

void FrameTool::imageDRamkaClick() {
    chooseSwatch(imageDRamka);
}

void FrameTool::setColours(const QColor& colour1, const QColor& colour2) {
    DrawColorImageSRamka(colour1);
    DrawColorImageDRamka(colour2);
    DrawRamkaImageList();
}

void FrameTool::btnPlayRamkaClick() {
    // The display may have changed since the last control did.
    DrawRamkaImageList();
    playMovingFrame(*ports_.preview, FPix, s_.LedX, s_.LedY, moveOfItem(cbRuch));
}

void FrameTool::InitInsertRamka() {
    // Must run after DrawRamkaImageList and before InsertRamkaFrames: it sets the step, how many
    // positions there are and where the border starts.
    PlayRamkaStep = moveOfItem(cbRuch);
    PlayRamkaCount = frameBound(s_.LedX, s_.LedY);
    PlayRamkaFrame = startIndex(PlayRamkaStep, PlayRamkaCount);
}

QString FrameTool::burnInRefusal() const {
    const tTabPRG* spot = selectedSpot(s_);
    // An empty result allows the burn-in. The spot has to be playing an animation, carry no
    // parameter line and have frames.
    if (!spot || !spot->PlayAnim || spot->Param || spotFrames(*spot, s_).isEmpty())
        return TTranslator::Get(tNoSpotSelected);
    // Frames made for another display would get a border in the wrong place.
    const auto refuse = [this](int x, int y) {
        return TTranslator::Get(tOtherDisplaySize).arg(x).arg(y).arg(s_.LedX).arg(s_.LedY);
    };
    const tLEDXY& made = spot->pLEDXY;
    // The size the script states is checked first, then the size the stream records; a size of
    // zero or less is not compared.
    if (made.active && made.X > 0 && made.Y > 0 && (made.X != s_.LedX || made.Y != s_.LedY))
        return refuse(made.X, made.Y);
    const FrameStream& own = spot->anim;
    if (own.width > 0 && own.height > 0 && (own.width != s_.LedX || own.height != s_.LedY))
        return refuse(own.width, own.height);
    return {};
}

void FrameTool::btnSaveRamkaClick() {
    const QString refusal = burnInRefusal();
    if (!refusal.isEmpty()) {
        ask::inform(*ports_.questions, refusal, ask::Icon::Information);
        return;
    }
    // Saying no leaves the spot untouched.
    if (!ask::yesNo(*ports_.questions, TTranslator::Get(tBurnInQuestion), TTranslator::Get(tQuestionCaption),
                    ask::Icon::Information))
        return;
    // Only a frame that is switched on is laid in; the button lives in the panel shown then.
    if (!cbShowRamka) return;
    // A preview of the spot would hold a copy of the frames being rewritten.
    ports_.preview->StopPlayedAnimation();
    DrawRamkaImageList();
    InitInsertRamka();
    s_.Edycja = true;
    tTabPRG& spot = *s_.Schedule.selected();
    // The stream carries the geometry it was checked against above.
    spot.anim = spotFrames(spot, s_);
    InsertRamkaFrames(spot.anim, FPix, PlayRamkaStep, PlayRamkaFrame);
    // The grid shows the spot that changed, so its picture and the film strip show the frame.
    ScheduleModule& s = s_.Schedule;
    // Only a grid that has a selection is moved to the changed spot.
    if (s.ListViewDG_Select >= 0) s.ListViewDG_Select = s.TabPRG_Select;
    call(ports_.spotChanged);
    // The message gives the spot's name and its frame count after the border has been laid in.
    ask::inform(*ports_.questions, TTranslator::Get(tBurnedIn).arg(spot.pname).arg(spot.anim.frameCount()),
                ask::Icon::Information);
}
