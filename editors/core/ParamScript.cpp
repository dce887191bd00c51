/*
 * Turns a parameter spot's record into its script lines, and builds a record back from a stored
 * row's decoded records. The spot's length links the two directions. It is written as whole
 * seconds plus one and read back as (value - 1) seconds. So FPS 60 goes out as 3 and returns as 50
 * frames, which writes as 3 again.
 */
#include "editors/core/ParamScript.h"

#include "editors/core/ParamFramePattern.h"
#include "frames/core/FrameStream.h"
#include "project/core/ScheduleGrid.h"
#include "project/core/SpotRow.h"

#include <algorithm>

namespace param {

std::int32_t paramLineValue(const tDefText& d) {
    // Integer division drops the part second: with 25 frames a second, FPS 60 gives 60 / 25 + 1 =
    // 3.
    return d.FPS / kFramesPerSecond + 1;
}

QStringList scriptLines(const tDefText& d, const QString& pname) {
    QStringList l;
    // The cut applies to the whole line, prefix included, so at most kMaxNameLine - 5 characters
    // of the name survive.
    l << (QStringLiteral("NAME=") + pname).left(kMaxNameLine);
    const QString v = QString::number(paramLineValue(d));
    switch (d.Parametr) {
    case ptDate:
        l << QStringLiteral("DATE=") + v;
        break;
    case ptTime:
        l << QStringLiteral("TIME=") + v;
        break;
    case ptDateTime:
        // Date and time together write two lines with the same value; a kind outside the cases
        // writes no kind line at all.
        l << QStringLiteral("DATE=") + v << QStringLiteral("TIME=") + v;
        break;
    case ptTemp:
        l << QStringLiteral("TEMP=") + v;
        break;
    case ptNameDay:
        l << QStringLiteral("NAMEDAY=") + v;
        break;
    case ptSunDay:
        l << QStringLiteral("SUNSDAY=") + v;
        break;
    case ptText:
        l << QStringLiteral("TEXT=%1").arg(d.TextNr);
        break;
    default:
        break;
    }
    l << QStringLiteral("POSITION=%1 %2").arg(d.sX).arg(d.sY);
    const TColor f = d.FontColor, b = d.BackColor;
    // Each channel goes out as its top four bits, so a byte of 255 becomes 15 and 128 becomes 8.
    l << QString::asprintf("COLOR=%d %d %d %d %d %d", scriptLevel(colorRed(f)), scriptLevel(colorGreen(f)),
                           scriptLevel(colorBlue(f)), scriptLevel(colorRed(b)), scriptLevel(colorGreen(b)),
                           scriptLevel(colorBlue(b)));
    l << QStringLiteral("MOVES=%1 %2").arg(d.stepX).arg(d.stepY);
    l << frameScriptLines(d);
    l << QStringLiteral("SIZE=0");
    return l;
}

std::int32_t parameterOfRow(const tTabPRG& row) {
    // The grid names a parameter spot's kind by the same rule.
    return parameterKind(row);
}

tDefText recordFromRow(const tTabPRG& row, TLedType type, const tDefText& font) {
    tDefText d = defaultRecord(type);
    d.FontName = font.FontName;
    d.FontSize = font.FontSize;
    d.FontStyle = font.FontStyle;
    d.TextHeight = font.TextHeight;
    d.TextWidth = font.TextWidth;
    // The time records read below run after this and overwrite FPS whenever one of them is active.
    if (row.pFPS.active) d.FPS = std::clamp(row.pFPS.FPS, 0, kMaxSeconds * kFramesPerSecond);
    if (row.pColor.active) {
        const tKOLOR& c = row.pColor;
        // Levels come back as 16 times the level clamped to 0..15, so a byte written as 255
        // returns as 240.
        d.FontColor = makeColor(scriptLevelByte(c.R), scriptLevelByte(c.G), scriptLevelByte(c.B));
        d.BackColor = makeColor(scriptLevelByte(c.bR), scriptLevelByte(c.bG), scriptLevelByte(c.bB));
    }
    for (const tParamFrames* p : {&row.pTime, &row.pDate, &row.pTemp, &row.pNameDay, &row.pSunsDay})
        if (p->active)
            d.FPS = (std::clamp<std::int64_t>(p->Frames, 1, kMaxSeconds + 1) - 1) * kFramesPerSecond;
    d.Parametr = parameterOfRow(row);
    frameFieldsFromRow(row, d);
    if (row.pMoves.active) {
        d.stepX = std::clamp(row.pMoves.MoveX, -1, 1);
        d.stepY = std::clamp(row.pMoves.MoveY, -1, 1);
    }
    if (row.pPosition.active) {
        d.sX = std::clamp(row.pPosition.PosX, -kPositionLimit, kPositionLimit);
        d.sY = std::clamp(row.pPosition.PosY, -kPositionLimit, kPositionLimit);
    }
    if (row.pText.active) {
        // An out-of-range text number is pulled into 0..9 rather than refused.
        d.TextNr = std::clamp(row.pText.EprText, 0, kStoredTexts - 1);
        d.Text = row.pText.str.left(kMaxTextLength);
    }
    return d;
}

} // namespace param
