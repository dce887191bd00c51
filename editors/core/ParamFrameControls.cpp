/*
 * Turns each frame control's change into a write to the shared record, then rebuilds the window's
 * pictures from it. DrawRamkaImageList alone makes the pictures, from the record and the window
 * size, so every handler that changes a field they use ends by calling it. The record is held by
 * reference, so the editor sees each write at once.
 */
#include "editors/core/ParamFrameControls.h"

#include "base/core/Hook.h"
#include "project/core/MainState.h"

#include <algorithm>

namespace param {

QString stepItemText(int item) {
    return QStringLiteral("%1,%2").arg(item / 2).arg(item % 2 ? 5 : 0);
}

// Averages the inverted channels: pure red (255, 0, 0) gives (0 + 255 + 255) / 3 = 170, a light
// grey.
TColor FrameControls::contrastGrey(TColor c) {
    const int g = ((255 - colorRed(c)) + (255 - colorGreen(c)) + (255 - colorBlue(c))) / 3;
    return makeColor(g, g, g);
}

FrameControls::FrameControls(const MainState& state, tDefText& record, Ports ports)
    : s_(state), d_(record), ports_(std::move(ports)) {}

void FrameControls::DrawRamkaImageList() {
    samples_.clear();
    if (gbRamkaDShown()) {
        samples_ = twoColourSamples(toQColor(d_.RamkaColorA), toQColor(d_.RamkaColorB));
        pattern_ = Make_pFPix(s_.LedX, s_.LedY, d_);
    }
    if (gbRamkaGShown()) {
        pattern_ = RamkaInitGray(s_.LedX, s_.LedY, d_.RamkaRStep, d_.RamkaGStep, d_.RamkaBStep);
        strip_ = patternStrip(pattern_, kStripWidth, kStripHeight, std::nullopt);
    }
}

void FrameControls::cbpShowRamkaClick(bool ticked) {
    // Unticking ORs RamkaOFF into the kind rather than overwriting it; ticking keeps only the low
    // seven bits, the part grayCurrent compares.
    d_.RamkaTyp = ticked ? (d_.RamkaTyp & 127) : (d_.RamkaTyp | RamkaOFF);
    DrawRamkaImageList();
}

// This is the two-colour group's button, so it moves to the multi-colour kind.
void FrameControls::rbpDualClick() {
    d_.RamkaTyp = RamkaGray;
    DrawRamkaImageList();
}

void FrameControls::rbpGrayClick() {
    d_.RamkaTyp = RamkaDual;
    DrawRamkaImageList();
}

void FrameControls::cbSzerokoscDualChange(int item) {
    // Items 0 and -1 both give width 1; cbSzerokoscDual shows RamkaStep - 1, which is the same
    // item back.
    d_.RamkaStep = std::clamp(item, 0, kMaxRamkaStep - 1) + 1;
    DrawRamkaImageList();
}

void FrameControls::chooseInto(TColor& colour) {
    // A cancelled picker leaves the colour as it was, but the editor is still repainted and the
    // pictures rebuilt.
    if (ports_.chooseColour)
        if (const auto c = ports_.chooseColour(colour)) colour = *c;
    call(ports_.textFrameUpdate);
    DrawRamkaImageList();
}

void FrameControls::imageSRamkaDualClick() {
    chooseInto(d_.RamkaColorA);
}

void FrameControls::imageDRamkaDualClick() {
    chooseInto(d_.RamkaColorB);
}

namespace {
// An empty selection (-1) is the first item.
std::int32_t stepItem(int item) {
    return std::clamp(item, 0, kFrameSteps - 1);
}
} // namespace

void FrameControls::cbStepRChange(int item) {
    d_.RamkaRStep = stepItem(item);
    DrawRamkaImageList();
}

void FrameControls::cbStepGChange(int item) {
    d_.RamkaGStep = stepItem(item);
    DrawRamkaImageList();
}

void FrameControls::cbStepBChange(int item) {
    d_.RamkaBStep = stepItem(item);
    DrawRamkaImageList();
}

void FrameControls::cbRuchDualChange(int item) {
    // Item 0 gives -kMaxRamkaMove; movement changes no picture, so nothing is redrawn.
    d_.RamkaMove = std::clamp(item, 0, 2 * kMaxRamkaMove) - kMaxRamkaMove;
}

void FrameControls::btnPokazRamkeClick() {
    DrawRamkaImageList();
    if (!ports_.preview || !d_.frameOn()) return;
    playMovingFrame(*ports_.preview, framePattern(s_.LedX, s_.LedY, d_), s_.LedX, s_.LedY, d_.RamkaMove);
}

void FrameControls::reset() {
    d_.RamkaTyp = RamkaOFF;
    d_.RamkaStep = 1;
    samples_.clear();
    strip_ = QImage();
    pattern_ = blackPattern(s_.LedX, s_.LedY);
}

void FrameControls::applyDepth(TLedType type) {
    const ParamDefaults d = paramDefaults(type);
    d_.RamkaColorA = d.RamkaColorA;
    d_.RamkaColorB = d.RamkaColorB;
    d_.RamkaRStep = d.RamkaRStep;
    d_.RamkaGStep = d.RamkaGStep;
    d_.RamkaBStep = d.RamkaBStep;
    stepGShown_ = d.greenStepShown;
    stepBShown_ = d.blueStepShown;
    DrawRamkaImageList();
}

} // namespace param
