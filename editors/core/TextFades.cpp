/*
 * Renders the pixel effects of a text spot (cross-fades, fades row by row and line slides) into a
 * stream of frames, each of three colour planes, over the target row's frames or a background
 * colour. CreateAnim_Initialize prepares shared state once: the text's mask and pixel lists, the
 * pictures of the start frame without and with the text, and the step buffer; each opening runs it
 * when not yet prepared, and runClosing refuses a closing without it. Frame is the shared write
 * position: startFrame copies the background into frame Frame, an effect writes only text pixels,
 * then Frame advances.
 */
#include "editors/core/TextFades.h"

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"
#include "editors/core/TextStamp.h"
#include "frames/core/FrameBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int tStageStart = 206, tStageHold = 207, tStageEnd = 208;

// Nearest whole value, halves to even, as nearbyint gives it in the default rounding mode but
// without a call per channel: a float below 2^22 plus 1.5 * 2^23 has no fraction left.
std::uint8_t channel(float v) {
    constexpr float kNoFraction = 12582912.0f;
    const float r = std::fabs(v) < 4194304.0f ? (v + kNoFraction) - kNoFraction : std::nearbyint(v);
    // Clamped to 0..255 after rounding; e.g. 127.5 and 128.5 both give 128, halves going to even.
    return std::uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// The picture's pixels, row by row.
void pixelsOf(const QImage& img, std::vector<TPix>& to) {
    // Row-major, the same order as the mask and the text pixel list.
    to.assign(std::size_t(img.width()) * img.height(), TPix{});
    std::size_t i = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            to[i++] = TPix{std::uint8_t(qRed(line[x])), std::uint8_t(qGreen(line[x])),
                           std::uint8_t(qBlue(line[x]))};
    }
}

// One frame of a fade for the text pixels [from, to): towards the text's colours, or back
// from them.
void advance(std::vector<float>* values, const std::vector<float>* steps, bool in, std::size_t from,
             std::size_t to) {
    // Steps are the per-frame change towards the text colour; a fade out subtracts them, starting
    // from the text colour.
    const float sign = in ? 1.f : -1.f;
    for (int c = 0; c < 3; ++c) {
        float* __restrict v = values[c].data();
        const float* __restrict d = steps[c].data();
        for (std::size_t k = from; k < to; ++k)
            v[k] = v[k] + sign * d[k];
    }
}

// The levels of a run of channel values by the depth's rule (shift), every value rounded
// as channel() rounds it.
void levelsOfValues(const float* __restrict v, std::uint8_t* __restrict out, std::size_t n, int shift) {
    constexpr float kNoFraction = 12582912.0f;
    // One pass decides whether any value is too large for the fast rounding; if so the whole run
    // goes through channel().
    unsigned large = 0;
    for (std::size_t k = 0; k < n; ++k)
        large |= unsigned(std::fabs(v[k]) >= 4194304.0f);
    if (large) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = std::uint8_t(channel(v[k]) >> shift);
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const float r = (v[k] + kNoFraction) - kNoFraction;
        // e.g. 200.4 rounds to 200; a shift of 4 gives level 12, a shift of 5 gives 6.
        out[k] = std::uint8_t(int(r < 0 ? 0.f : (r > 255 ? 255.f : r)) >> shift);
    }
}

// A slide of the line effects lasts Round(LedX / p) frames.
std::int64_t slideFrames(int ledX, int p) {
    // e.g. LedX 128 with fadeParam giving 6 lasts 21 frames, 21.33 rounded.
    return std::int64_t(std::nearbyint(double(ledX) / fadeParam(p)));
}

} // namespace

TextFadeRenderer::TextFadeRenderer(tDefText& def, const TextRenderContext& ctx) : def_(def), ctx_(ctx) {}

void TextFadeRenderer::beginStage(int textId, std::int64_t frames) {
    // At least 1, so step() never divides by zero for a stage of no frames.
    stageFrames_ = std::max<std::int64_t>(frames, 1);
    if (!ctx_.status) return;
    ctx_.status->setItem(TTranslator::Get(textId));
    ctx_.status->setProgress(0);
}

void TextFadeRenderer::step(std::int64_t done) {
    // Progress as a percentage of the stage; e.g. frame 5 of 20 reports 25.
    checkCancel(ctx_.status, int(done * 100 / stageFrames_));
}

void TextFadeRenderer::ReadStreamToBMP(std::int64_t frame, QImage& bmp) const {
    const int w = ctx_.LedX, h = ctx_.LedY;
    // A background colour replaces the target's frames entirely.
    if (def_.UseBackColor) {
        bmp = solidImage(w, h, def_.BackColor);
        return;
    }
    const std::int64_t frames = ctx_.targetFrames();
    if (frames == 0) {
        bmp = solidImage(w, h, 0);
        return;
    }
    // Past the end the target's last frame stays under the text.
    const std::int64_t f = std::clamp<std::int64_t>(frame, 0, frames - 1);
    frameToImage(ctx_.target.constData() + f * ctx_.frameBytes(), w, h, ctx_.LedType, LevelRule::Preview,
                 bmp);
}

void TextFadeRenderer::reserveFrames(std::int64_t frames, std::int64_t writeEnd) {
    const std::int64_t fb = ctx_.frameBytes();
    const std::int64_t targetBytes = std::int64_t(ctx_.target.size());
    // Room for the larger of the frames to write and the target, so the stream grows without
    // reallocating; e.g. 50 frames of 12288 bytes over a 10-frame target reserve 614400 bytes.
    QByteArray room = newFrameBytes(std::max(frames * fb, targetBytes));
    // Target bytes before Frame and from writeEnd on are copied; the range between is left for the
    // effects.
    const std::int64_t keepBefore = std::min(Frame * fb, targetBytes);
    const std::int64_t keepFrom = std::min(std::max(writeEnd, Frame) * fb, targetBytes);
    copyLettingThrough(room.data(), ctx_.target.constData(), keepBefore, ctx_.status);
    copyLettingThrough(room.data() + keepFrom, ctx_.target.constData() + keepFrom, targetBytes - keepFrom,
                       ctx_.status);
    room.resize(qsizetype(targetBytes)); // keeps the room: the frames grow into it
    fms_ = std::move(room);
    writeEnd_ = std::max(writeEnd, Frame);
}

QByteArray TextFadeRenderer::takeOutput() {
    // If the effects stopped before writeEnd_, the unwritten stretch is copied from the target so
    // those frames still show it.
    if (writeEnd_ >= 0 && Frame < writeEnd_) {
        const std::int64_t fb = ctx_.frameBytes();
        const std::int64_t targetBytes = std::int64_t(ctx_.target.size());
        const std::int64_t from = std::min(Frame * fb, targetBytes);
        const std::int64_t to = std::min(writeEnd_ * fb, targetBytes);
        if (to > from)
            copyLettingThrough(fms_.data() + from, ctx_.target.constData() + from, to - from, ctx_.status);
    }
    // -1 marks no reserved range, so a second call copies nothing.
    writeEnd_ = -1;
    return std::move(fms_);
}

char* TextFadeRenderer::startFrame() {
    const std::int64_t fb = ctx_.frameBytes();
    const std::int64_t p = fb * Frame;
    // Within room reserved by reserveFrames this resize keeps the buffer.
    if (std::int64_t(fms_.size()) < p + fb) fms_.resize(qsizetype(p + fb));
    char* f = fms_.data() + p;
    // The frame under the text, as it comes out of a picture: what ReadStreamToBMP shows.
    const std::int64_t frames = ctx_.targetFrames();
    if (def_.UseBackColor)
        fillLevels(f, ctx_.LedX, ctx_.LedY, ctx_.LedType, def_.BackColor);
    else if (frames == 0)
        std::memset(f, 0, std::size_t(fb));
    else
        copyLevels(ctx_.target.constData() + std::min(Frame, frames - 1) * fb, f, ctx_.LedX, ctx_.LedY,
                   ctx_.LedType);
    return f;
}

void TextFadeRenderer::setLevels(char* frame, int x, int y, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b) const {
    const std::int64_t plane = std::int64_t(ctx_.LedX) * ctx_.LedY;
    // The planes follow one another; e.g. on 128 x 32, pixel (3, 1) is at 131, 4227 and 8323.
    const std::int64_t i = std::int64_t(y) * ctx_.LedX + x;
    const PixelLevels l = levelsOf(r, g, b, ctx_.LedType);
    frame[i] = char(l.r);
    frame[plane + i] = char(l.g);
    frame[2 * plane + i] = char(l.b);
}

void TextFadeRenderer::WriteBMPToStream(const QImage& bmp, char* frame, const QRect& area) {
    imageToFrame(bmp, ctx_.LedType, frame, area);
    // Frame advances here, so callers of WriteBMPToStream must not advance it again.
    ++Frame;
}

void TextFadeRenderer::CreateFont2Buf() {
    const int w = ctx_.LedX, h = ctx_.LedY;
    QImage img = solidImage(w, h, 0);
    // Drawn in white on black only to find which pixels the text touches.
    ctx_.rasteriser->drawLine(img, QPoint(def_.sX[0], def_.sY[0]), def_.Text, makeColor(255, 255, 255));
    MaskBuf.assign(std::size_t(w) * h, 0);
    textPixels_.clear();
    rowPixels_.assign(std::size_t(h), {});
    // rowFirst_[y] is where row y's pixels begin in textPixels_, plus one end entry; e.g. rows of
    // 0, 3 and 2 pixels give 0, 0, 3, 5.
    rowFirst_.assign(std::size_t(h) + 1, 0);
    // top_ starts past the last row and bottom_ before the first, so the first text pixel sets
    // both.
    top_ = h;
    bottom_ = -1;
    for (int y = 0; y < h; ++y) {
        rowFirst_[std::size_t(y)] = textPixels_.size();
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Smoothed edge pixels count as text.
            if ((line[x] & 0xFFFFFF) == 0) continue;
            MaskBuf[std::size_t(index(x, y))] = 1;
            textPixels_.push_back(index(x, y));
            rowPixels_[std::size_t(y)].push_back(x);
            top_ = std::min(top_, y);
            bottom_ = std::max(bottom_, y);
        }
    }
    rowFirst_[std::size_t(h)] = textPixels_.size();
    // With no text pixel, top_ 0 and bottom_ -1 make the loops from top_ to bottom_ run zero
    // times.
    if (bottom_ < 0) top_ = 0;
}

void TextFadeRenderer::CreateBase2Buf(QImage& bmp) {
    ReadStreamToBMP(Frame, bmp);
    // B2Buf: the start frame without the text.
    pixelsOf(bmp, B2Buf);
}

void TextFadeRenderer::CreateFontOnBase2Buf(QImage& bmp) {
    ReadStreamToBMP(Frame, bmp);
    ctx_.rasteriser->drawLine(bmp, QPoint(def_.sX[0], def_.sY[0]), def_.Text, def_.FontColor);
    // FB2Buf: the same frame with the text in its colour; the fades move between the two.
    pixelsOf(bmp, FB2Buf);
}

void TextFadeRenderer::CreateAnim_Initialize() {
    const std::int64_t fb = ctx_.frameBytes();
    // Starts as a copy of the target, so frames outside the effects keep their content.
    fms_ = ctx_.target;
    // Each of these goes over every pixel of the display: tens of milliseconds at 1024 x 512.
    CreateFont2Buf();
    letThrough(ctx_.status);
    // A negative OdRamki is taken as frame 0.
    Frame = std::max<std::int32_t>(def_.OdRamki, 0);
    std::int64_t p = fb * Frame;
    const std::int64_t size = fms_.size();
    // A start frame beyond the stream starts at its last frame, or at 0 when it is empty.
    if (size < p) {
        p = std::max<std::int64_t>(size - fb, 0);
        // e.g. frame 30 on a 20-frame stream starts at frame 19.
        Frame = fb > 0 ? p / fb : 0;
    }
    CreateBase2Buf(bmp_);
    letThrough(ctx_.status);
    CreateFontOnBase2Buf(bmp_);
    letThrough(ctx_.status);
    // Megabytes at a large display, in fresh memory whose page faults are slow on a loaded
    // machine: filled a slice at a time.
    const std::size_t slice = std::size_t(kLetThroughSliceBytes) / sizeof(TPixStep);
    Step2Buf.clear();
    Step2Buf.reserve(MaskBuf.size());
    while (Step2Buf.size() < MaskBuf.size()) {
        // One step record per display pixel, as many as the mask.
        Step2Buf.resize(std::min(MaskBuf.size(), Step2Buf.size() + slice));
        letThrough(ctx_.status);
    }
    // Set only after every buffer is built; the openings and runClosing test it.
    prepared_ = true;
}

void TextFadeRenderer::startValues(bool fromAfter, int n) {
    const std::size_t count = textPixels_.size();
    for (int c = 0; c < 3; ++c) {
        values_[c].resize(count);
        steps_[c].resize(count);
        levels_[c].resize(count);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const int i = textPixels_[k];
        const TPix& b = B2Buf[std::size_t(i)];
        const TPix& a = FB2Buf[std::size_t(i)];
        TPixStep& s = Step2Buf[std::size_t(i)];
        // A fade in starts at the picture without text and a fade out at the one with it; steps
        // are always after minus before, the sign chosen in advance().
        const TPix& from = fromAfter ? a : b;
        s.R = from.R;
        s.G = from.G;
        s.B = from.B;
        // e.g. from 20 to 220 over 25 frames the step is 8 a frame.
        s.sR = float(double(int(a.R) - int(b.R)) / n);
        s.sG = float(double(int(a.G) - int(b.G)) / n);
        s.sB = float(double(int(a.B) - int(b.B)) / n);
        values_[0][k] = s.R;
        values_[1][k] = s.G;
        values_[2][k] = s.B;
        steps_[0][k] = s.sR;
        steps_[1][k] = s.sG;
        steps_[2][k] = s.sB;
    }
}

void TextFadeRenderer::keepValues() {
    for (std::size_t k = 0; k < textPixels_.size(); ++k) {
        TPixStep& s = Step2Buf[std::size_t(textPixels_[k])];
        s.R = values_[0][k];
        s.G = values_[1][k];
        s.B = values_[2][k];
    }
}

void TextFadeRenderer::putValues(char* frame) {
    // Plane by plane over all text pixels, then into their places; an unknown depth has
    // black levels, and planes the depth lacks stay 0.
    const std::int64_t plane = std::int64_t(ctx_.LedX) * ctx_.LedY;
    const TLedType type = ctx_.LedType;
    const bool valid = isValidLedType(type);
    // Planes with levels: three for ltRGB4096, two for ltRG64, one for any other valid type.
    const int carried = !valid ? 0 : (type == ltRGB4096 ? 3 : (type == ltRG64 ? 2 : 1));
    // ltRGB4096 keeps four bits of a channel, every other type three.
    const int shift = type == ltRGB4096 ? 4 : 5;
    const std::size_t count = textPixels_.size();
    for (int c = 0; c < 3; ++c) {
        if (c < carried)
            levelsOfValues(values_[c].data(), levels_[c].data(), count, shift);
        else
            std::fill(levels_[c].begin(), levels_[c].end(), std::uint8_t(0));
    }
    const std::uint8_t* r = levels_[0].data();
    const std::uint8_t* g = levels_[1].data();
    const std::uint8_t* b = levels_[2].data();
    for (std::size_t k = 0; k < count; ++k) {
        const int i = textPixels_[k];
        frame[i] = char(r[k]);
        frame[plane + i] = char(g[k]);
        frame[2 * plane + i] = char(b[k]);
    }
}

void TextFadeRenderer::crossFade(bool in, int n, int stageText) {
    startValues(!in, n);
    beginStage(stageText, n);
    for (int k = 0; k < n; ++k) {
        advance(values_, steps_, in, 0, textPixels_.size());
        // Every text pixel moves each frame, so the whole text fades at once.
        putValues(startFrame());
        ++Frame;
        step(k + 1);
    }
    keepValues();
}

void TextFadeRenderer::rowFade(bool in, bool bottomUp, int n) {
    startValues(!in, n);
    // One row at a time, n frames each; e.g. text 10 rows high with n = 12 takes 120 frames.
    beginStage(in ? tStageStart : tStageEnd, std::int64_t(rows()) * n);
    std::int64_t done = 0;
    for (int k = 0; k < rows(); ++k) {
        // Counted from the text's own bottom or top row, not the display's.
        const int r = bottomUp ? bottom_ - k : top_ + k;
        for (int f = 0; f < n; ++f) {
            // The row's text pixels lie together: the pixels were listed row by row.
            advance(values_, steps_, in, rowFirst_[std::size_t(r)], rowFirst_[std::size_t(r) + 1]);
            // Rows already done hold their final values and rows to come their start values, so
            // each frame shows both.
            putValues(startFrame());
            ++Frame;
            step(++done);
        }
    }
    keepValues();
}

void TextFadeRenderer::slide(int effect, int param, bool opening) {
    const int p = fadeParam(param);
    const int w = ctx_.LedX;
    const std::int64_t frames = slideFrames(w, p);
    beginStage(opening ? tStageStart : tStageEnd, frames);
    // Each row gets its own speed, its distance over w / p, so all rows cover their distance in
    // the same time.
    const double perFrame = double(w) / p;
    std::vector<float> d(std::size_t(ctx_.LedY), 0.f), s(std::size_t(ctx_.LedY), 0.f);
    for (int r = top_; r <= bottom_; ++r) {
        // The top row travels LedX + 1 pixels, every further row 3 more.
        const int dist = w + 1 + 3 * (r - top_);
        s[std::size_t(r)] = float(dist / perFrame);
        // oeLinesFromLeft starts each row dist to the right and moves it left to 0;
        // oeLinesFromRight starts dist to the left and moves right; closings start at 0 and move
        // out.
        d[std::size_t(r)] =
            effect == oeLinesFromLeft ? float(dist) : (effect == oeLinesFromRight ? -float(dist) : 0.f);
    }
    const bool leftwards = effect == oeLinesFromLeft || effect == ceLinesToLeft;
    for (std::int64_t k = 0; k < frames; ++k) {
        for (int r = top_; r <= bottom_; ++r) {
            float& off = d[std::size_t(r)];
            off = leftwards ? off - s[std::size_t(r)] : off + s[std::size_t(r)];
            // Keeps that opening from passing its resting place when the rounded frame count adds
            // a frame.
            if (opening && effect == oeLinesFromLeft && off < 0) off = 0;
        }
        char* frame = startFrame();
        for (int r = top_; r <= bottom_; ++r) {
            const int shift = int(std::nearbyint(d[std::size_t(r)]));
            for (int x : rowPixels_[std::size_t(r)]) {
                const int to = shift + x;
                // Pixels shifted off the display are dropped, so rows enter and leave piecemeal.
                if (to < 0 || to >= w) continue;
                // The colour is taken at the pixel's own place in the text picture, not at its new
                // place.
                const TPix& c = FB2Buf[std::size_t(index(x, r))];
                setLevels(frame, to, r, c.R, c.G, c.B);
            }
        }
        ++Frame;
        step(k + 1);
    }
}

void TextFadeRenderer::CreateAnim_PutText() {
    const std::int64_t frames = holdFrames();
    beginStage(tStageHold, frames);
    // Only the pixels the text changes go through the picture.
    const QPoint at(def_.sX[0], def_.sY[0]);
    // An empty area when there are no frames, so nothing is measured.
    const QRect area =
        frames > 0 ? TextRasteriser::boxArea(ctx_.rasteriser->inkBox(def_.Text), at, bmp_.rect()) : QRect();
    // Over the target's frames the text is blended in as levels, without drawing it.
    const bool overTarget = !def_.UseBackColor && ctx_.targetFrames() > 0;
    // Built only when the context allows stamping, a target lies under the text and there are
    // frames to put.
    const TextBlendStamp blend = overTarget && frames > 0 && ctx_.stampText
                                     ? TextBlendStamp::line(*ctx_.rasteriser, def_.Text, def_.FontColor,
                                                            ctx_.LedType, LevelRule::Preview)
                                     : TextBlendStamp();
    for (std::int64_t k = 0; k < frames; ++k) {
        char* frame = startFrame();
        if (blend.valid()) {
            // The stamp path advances Frame itself; the drawing path does it in WriteBMPToStream.
            blend.put(frame, ctx_.LedX, ctx_.LedY, at);
            ++Frame;
            step(k + 1);
            continue;
        }
        if (def_.UseBackColor || ctx_.targetFrames() == 0)
            fillArea(bmp_, area, def_.UseBackColor ? def_.BackColor : 0);
        else
            frameToImage(frame, ctx_.LedType, LevelRule::Preview, bmp_, area);
        if (!area.isEmpty()) ctx_.rasteriser->drawRun(bmp_, at, def_.Text, def_.FontColor, area);
        WriteBMPToStream(bmp_, frame, area);
        step(k + 1);
    }
}

void TextFadeRenderer::CreateAnim_Pojawianie() {
    // The shared state is built once; later effects on the same renderer reuse it.
    if (!prepared_) CreateAnim_Initialize();
    crossFade(true, fadeParam(def_.oeParam), tStageStart);
    CreateAnim_PutText();
}

void TextFadeRenderer::CreateAnim_PojawianieOdDolu() {
    if (!prepared_) CreateAnim_Initialize();
    rowFade(true, true, fadeParam(def_.oeParam));
    CreateAnim_PutText();
}

void TextFadeRenderer::CreateAnim_PojawianieOdGory() {
    if (!prepared_) CreateAnim_Initialize();
    rowFade(true, false, fadeParam(def_.oeParam));
    CreateAnim_PutText();
}

void TextFadeRenderer::CreateAnim_WjazdZLewejLiniami() {
    if (!prepared_) CreateAnim_Initialize();
    slide(oeLinesFromLeft, def_.oeParam, true);
    CreateAnim_PutText();
}

void TextFadeRenderer::CreateAnim_WjazdZPrawejLiniami() {
    if (!prepared_) CreateAnim_Initialize();
    slide(oeLinesFromRight, def_.oeParam, true);
    CreateAnim_PutText();
}

void TextFadeRenderer::CreateAnim_Zanikanie() {
    // Relies on the state an opening prepared; runClosing checks it first.
    crossFade(false, fadeParam(def_.ceParam), tStageEnd);
}

void TextFadeRenderer::CreateAnim_ZanikanieOdDolu() {
    rowFade(false, true, fadeParam(def_.ceParam));
}

void TextFadeRenderer::CreateAnim_ZanikanieOdGory() {
    rowFade(false, false, fadeParam(def_.ceParam));
}

void TextFadeRenderer::CreateAnim_OdjazdWLewoLiniami() {
    slide(ceLinesToLeft, def_.ceParam, false);
}

void TextFadeRenderer::CreateAnim_OdjazdWPrawoLiniami() {
    slide(ceLinesToRight, def_.ceParam, false);
}

std::int64_t TextFadeRenderer::holdFrames() const {
    // Item i holds the text for i seconds at 25 frames a second; e.g. 4 gives 100 frames, a
    // negative item none.
    return 25 * std::int64_t(std::max(def_.Interval, 0));
}

// Both lists hold the pixel effects in the same order: cross-fade, by rows from the bottom,
// by rows from the top, lines to the left side, lines to the right side.
constexpr int pixelOpeningOf(int closing) {
    // e.g. ceFadeOutFromTop, 9, maps to 9 - 7 + 10 = 12, oeUncoverFromTop.
    return closing - int(ceFadeOut) + int(oeFadeIn);
}
static_assert(pixelOpeningOf(ceFadeOutFromBottom) == oeUncoverFromBottom &&
              pixelOpeningOf(ceFadeOutFromTop) == oeUncoverFromTop &&
              pixelOpeningOf(ceLinesToLeft) == oeLinesFromLeft &&
              pixelOpeningOf(ceLinesToRight) == oeLinesFromRight);

// Frames of one pixel effect from its parameter; 0 for any other effect.
std::int64_t TextFadeRenderer::stageFrames(int opening, std::int32_t param) const {
    const int n = fadeParam(param);
    switch (opening) {
    case oeFadeIn:
        return n;
    case oeUncoverFromBottom:
    case oeUncoverFromTop:
        return std::int64_t(rows()) * n;
    case oeLinesFromLeft:
    case oeLinesFromRight:
        return slideFrames(ctx_.LedX, param);
    default:
        return 0;
    }
}

std::int64_t TextFadeRenderer::openingFrames(int opening) const {
    return stageFrames(opening, def_.oeParam);
}

std::int64_t TextFadeRenderer::closingFrames(int closing) const {
    // Closings before ceFadeOut are not pixel effects and count 0 frames.
    return closing >= ceFadeOut ? stageFrames(pixelOpeningOf(closing), def_.ceParam) : 0;
}

bool TextFadeRenderer::runOpening(int opening) {
    switch (opening) {
    case oeFadeIn:
        CreateAnim_Pojawianie();
        return true;
    case oeUncoverFromBottom:
        CreateAnim_PojawianieOdDolu();
        return true;
    case oeUncoverFromTop:
        CreateAnim_PojawianieOdGory();
        return true;
    case oeLinesFromLeft:
        CreateAnim_WjazdZLewejLiniami();
        return true;
    case oeLinesFromRight:
        CreateAnim_WjazdZPrawejLiniami();
        return true;
    default:
        // false tells the caller this renderer does not draw that opening.
        return false;
    }
}

bool TextFadeRenderer::runClosing(int closing) {
    // Without a prepared opening there is no text state to close, so the closing is refused.
    if (!prepared_) return false;
    switch (closing) {
    case ceFadeOut:
        CreateAnim_Zanikanie();
        return true;
    case ceFadeOutFromBottom:
        CreateAnim_ZanikanieOdDolu();
        return true;
    case ceFadeOutFromTop:
        CreateAnim_ZanikanieOdGory();
        return true;
    case ceLinesToLeft:
        CreateAnim_OdjazdWLewoLiniami();
        return true;
    case ceLinesToRight:
        CreateAnim_OdjazdWPrawoLiniami();
        return true;
    default:
        return false;
    }
}
