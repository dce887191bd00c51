/*
 * Builds the frame's patterns from the record's Ramka fields and lays out the border order and
 * moving start the preview uses. It also converts the frame between the record and script lines in
 * both directions, clamping each value into its control's range on the way in.
 */
#include "editors/core/ParamFramePattern.h"

#include "project/core/SpotRow.h"

#include <algorithm>

namespace param {

TColor toColor(const QColor& c) {
    return makeColor(c.red(), c.green(), c.blue());
}

QColor toQColor(TColor c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

FramePattern Make_pFPix(int ledX, int ledY, const tDefText& d) {
    return ::Make_FPix(ledX, ledY, toQColor(d.RamkaColorA), toQColor(d.RamkaColorB), d.RamkaStep + 1);
}

FramePattern RamkaInitGray(int ledX, int ledY, int stepR, int stepG, int stepB) {
    FramePattern p = blackPattern(ledX, ledY);
    if (p.FPix.empty()) return p;
    // Only the first 4 x (ledX + ledY) + 2 entries are coloured, from index 0: 8 x 4 LEDs gives
    // 50, and entries past them stay as blackPattern made them.
    const std::vector<TPix> line = colourCycle(stepR, stepG, stepB, 4 * (ledX + ledY) + 2);
    for (std::size_t i = 0; i < line.size(); ++i)
        p.set(std::int64_t(i), line[i]);
    return p;
}

FramePattern framePattern(int ledX, int ledY, const tDefText& d) {
    if (!d.frameOn()) return blackPattern(ledX, ledY);
    // This is an exact match on RamkaGray; any other kind with the frame on is drawn two-coloured.
    if (d.RamkaTyp == RamkaGray) return RamkaInitGray(ledX, ledY, d.RamkaRStep, d.RamkaGStep, d.RamkaBStep);
    return Make_pFPix(ledX, ledY, d);
}

std::vector<int> paramBorderWalk(int ledX, int ledY) {
    std::vector<int> w;
    if (ledX <= 0 || ledY <= 0) return w;
    const auto at = [&](int x, int y) { w.push_back(y * ledX + x); };
    // For 4 x 3 LEDs the walk is 0 1 2 3, 7, 11 10 9 8, 4: ten LEDs, 2 x (ledX + ledY) - 4
    // whenever both sides are at least 2.
    for (int x = 0; x <= ledX - 1; ++x)
        at(x, 0);
    for (int y = 1; y <= ledY - 2; ++y)
        at(ledX - 1, y);
    for (int x = ledX - 1; x >= 0; --x)
        at(x, ledY - 1);
    for (int y = ledY - 2; y >= 1; --y)
        at(0, y);
    return w;
}

void FrameCursor::advance(int move) {
    // Forward, q counts up and wraps to 0 once past m; backward, it counts down to -m and p is m +
    // q. With m = 13 and move -3, q becomes -3 and p becomes 10; move 0 leaves both.
    if (move > 0) {
        q += move;
        if (q > m) q = 0;
        p = q;
    } else if (move < 0) {
        q += move;
        if (q < -m) q = 0;
        p = m + q;
    }
}

QStringList frameScriptLines(const tDefText& d) {
    QStringList lines;
    // Only exact kinds count: a record whose kind is neither gives no lines, not even FRAMEMOVE.
    if (d.RamkaTyp == RamkaDual) {
        const TColor a = d.RamkaColorA, b = d.RamkaColorB;
        // The width comes first, then colour A's and colour B's red, green and blue as script
        // levels.
        lines << QString::asprintf("FRAME=%d %d %d %d %d %d %d", d.RamkaStep, scriptLevel(colorRed(a)),
                                   scriptLevel(colorGreen(a)), scriptLevel(colorBlue(a)),
                                   scriptLevel(colorRed(b)), scriptLevel(colorGreen(b)),
                                   scriptLevel(colorBlue(b)));
    } else if (d.RamkaTyp == RamkaGray) {
        lines << QString::asprintf("FRAMEGRAY=%d %d %d", d.RamkaRStep, d.RamkaGStep, d.RamkaBStep);
    } else {
        return lines;
    }
    lines << QStringLiteral("FRAMEMOVE=%1").arg(d.RamkaMove);
    return lines;
}

void frameFieldsFromRow(const tTabPRG& row, tDefText& d) {
    if (row.pFrame.active) {
        const tFRAME& f = row.pFrame;
        d.RamkaTyp = RamkaDual;
        d.RamkaStep = std::clamp(f.Step, 1, kMaxRamkaStep);
        d.RamkaColorA = makeColor(scriptLevelByte(f.R), scriptLevelByte(f.G), scriptLevelByte(f.B));
        d.RamkaColorB = makeColor(scriptLevelByte(f.bR), scriptLevelByte(f.bG), scriptLevelByte(f.bB));
    }
    // This is read after pFrame, so the multi-colour record wins; with neither record, RamkaTyp is
    // left untouched.
    if (row.pFrameGray.active) {
        const tFRAMEGRAY& f = row.pFrameGray;
        d.RamkaTyp = RamkaGray;
        d.RamkaRStep = std::clamp(f.StepR, 0, kFrameSteps - 1);
        d.RamkaGStep = std::clamp(f.StepG, 0, kFrameSteps - 1);
        d.RamkaBStep = std::clamp(f.StepB, 0, kFrameSteps - 1);
    }
    if (row.pFrameMove.active) d.RamkaMove = std::clamp(row.pFrameMove.Move, -kMaxRamkaMove, kMaxRamkaMove);
}

} // namespace param
