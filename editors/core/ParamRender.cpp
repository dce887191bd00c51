/*
 * Renders the parameter preview into a frame stream, one frame per point of the track. The caption
 * is drawn once into three level planes with a margin. Each frame is then filled with the
 * background and gets the clipped text copied in at its point. With the frame on, each frame also
 * gets the pattern laid along the border walk from the cursor, which then advances by RamkaMove.
 * Progress goes to the status port when one is given.
 */
#include "editors/core/ParamRender.h"

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/ParamFramePattern.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"
#include "frames/core/FrameBuffer.h"

#include <algorithm>
#include <cstring>

namespace param {

namespace {

constexpr int tConverting = 304;

// The text drawn once on the background, as three planes of levels, with a line's height of
// room round its box for glyphs that reach past it.
struct TextLevels {
    int width = 0, height = 0, margin = 0;
    QByteArray planes;
};

TextLevels textLevels(const RenderInput& in) {
    TextLevels t;
    if (in.caption.isEmpty() || !in.font) return t;
    // A lineHeight of 16 and an advance of 40 give a 72 x 48 picture with the box drawn from (16,
    // 16); an empty caption or no font leaves the planes empty, so layText does nothing.
    t.margin = std::max(in.font->lineHeight(), 1);
    t.width = in.font->advance(in.caption) + 2 * t.margin;
    t.height = 3 * t.margin;
    QImage img = solidImage(t.width, t.height, in.record->BackColor);
    in.font->drawRun(img, QPoint(t.margin, t.margin), in.caption, in.record->FontColor, img.rect());
    t.planes = QByteArray(qsizetype(t.width) * t.height * 3, Qt::Uninitialized);
    imageToFrame(img, in.type, t.planes.data());
    return t;
}

// Copies the part of the text's planes that lands on the frame with its box at (x, y).
void layText(const TextLevels& t, int x, int y, char* frame, int ledX, int ledY) {
    if (t.planes.isEmpty()) return;
    // The planes begin one margin before the box. With ledX 32, x -10, margin 16 and width 72,
    // left is -26, the copied columns are 0 .. 31 and the source starts at column 26; 64-bit sums
    // keep far-off points from overflowing.
    const std::int64_t left = std::int64_t(x) - t.margin, top = std::int64_t(y) - t.margin;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(left + t.width, ledX);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + t.height, ledY);
    if (x0 >= x1 || y0 >= y1) return;
    const std::int64_t plane = std::int64_t(ledX) * ledY, textPlane = std::int64_t(t.width) * t.height;
    // The planes are red, green and blue in turn, each stored row by row.
    for (int p = 0; p < 3; ++p)
        for (std::int64_t row = y0; row < y1; ++row)
            std::memcpy(frame + p * plane + row * ledX + x0,
                        t.planes.constData() + p * textPlane + (row - top) * t.width + (x0 - left),
                        std::size_t(x1 - x0));
}

} // namespace

std::optional<FrameStream> CreateAnimParameter(const RenderInput& in, StatusPort* status) {
    const tDefText& d = *in.record;
    FrameStream out{in.ledX, in.ledY, in.type, {}};
    const std::int64_t frames = std::int64_t(in.track.size());
    const std::int64_t fb = out.frameSize();
    // A zero-sized window or an empty track gives an empty stream, while one too big for
    // kMaxSpotBytes gives nullopt.
    if (fb <= 0 || frames == 0) return out;
    if (frames * fb > kMaxSpotBytes) return std::nullopt;
    if (status) {
        status->setActivity(TTranslator::Get(tConverting));
        status->setProgress(0);
    }
    out.bytes = newFrameBytes(frames * fb);
    const TextLevels text = textLevels(in);
    const bool frameOn = d.frameOn();
    const FramePattern pattern = framePattern(in.ledX, in.ledY, d);
    const std::vector<int> walk = frameOn ? paramBorderWalk(in.ledX, in.ledY) : std::vector<int>{};
    FrameCursor cursor(in.ledX, in.ledY);
    const std::int64_t plane = out.planeSize();
    int shown = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        char* frame = out.bytes.data() + i * fb;
        fillLevels(frame, in.ledX, in.ledY, in.type, d.BackColor);
        layText(text, in.track[std::size_t(i)].x(), in.track[std::size_t(i)].y(), frame, in.ledX, in.ledY);
        // The border is drawn after the text, so it covers any text under it.
        if (frameOn)
            for (std::size_t k = 0; k < walk.size(); ++k) {
                const TPix c = pattern.at(std::int64_t(cursor.p) + std::int64_t(k));
                const PixelLevels l = levelsOf(c.R, c.G, c.B, in.type);
                frame[walk[k]] = char(l.r);
                frame[plane + walk[k]] = char(l.g);
                frame[2 * plane + walk[k]] = char(l.b);
            }
        // The cursor moves every frame, so the border travels whether the text moves or stands.
        cursor.advance(d.RamkaMove);
        // Progress is reported only when the whole percent changes: 200 frames report every second
        // frame, and 100 is never sent before the reset to 0.
        const int percent = int(i * 100 / frames);
        if (status && percent != shown) status->setProgress(shown = percent);
    }
    if (status) {
        status->setActivity(QStringLiteral("-"));
        status->setProgress(0);
    }
    return out;
}

} // namespace param
