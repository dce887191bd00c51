/*
 * Implements a schedule row's value operations and the path by which an editor's frames become a
 * playable row. setSpotFrames stores the stream, its byte count, PlayAnim and the display size,
 * then builds the five script lines through playScript. playScript cuts the name with cutSpotName,
 * so the NAME line matches what the row can store. clearSettings and operator== both cover all
 * sixteen decoded settings records.
 */
#include "project/core/SpotRow.h"

#include "base/core/Cp1250.h"

// Value-initialising each record makes every active flag false, every number zero and pText's
// string empty; names, script, report and frames are left as they are.
void tTabPRG::clearSettings() {
    pFPS = {};
    pDate = {};
    pTime = {};
    pTemp = {};
    pNameDay = {};
    pSunsDay = {};
    pColor = {};
    pFrame = {};
    pFrameGray = {};
    pFrameMove = {};
    pMoves = {};
    pPosition = {};
    pLight = {};
    pText = {};
    pSize = {};
    pLEDXY = {};
}

// The frame stream is compared through sameStream, by width, height, type and bytes only; every
// other field is compared directly.
bool tTabPRG::operator==(const tTabPRG& o) const {
    const auto sameStream = [](const FrameStream& a, const FrameStream& b) {
        return a.width == b.width && a.height == b.height && a.type == b.type && a.bytes == b.bytes;
    };
    return fname == o.fname && pname == o.pname && ParamType == o.ParamType && SpotType == o.SpotType &&
           Param == o.Param && numer == o.numer && size_list == o.size_list && list == o.list &&
           size_view == o.size_view && view == o.view && size_anim == o.size_anim &&
           sameStream(anim, o.anim) && EndProgram == o.EndProgram && PlayAnim == o.PlayAnim &&
           pFPS == o.pFPS && pDate == o.pDate && pTime == o.pTime && pTemp == o.pTemp &&
           pNameDay == o.pNameDay && pSunsDay == o.pSunsDay && pColor == o.pColor && pFrame == o.pFrame &&
           pFrameGray == o.pFrameGray && pFrameMove == o.pFrameMove && pMoves == o.pMoves &&
           pPosition == o.pPosition && pLight == o.pLight && pText == o.pText && pSize == o.pSize &&
           pLEDXY == o.pLEDXY;
}

// The cut is counted in Windows-1250 bytes up to kSpotNameLength (247), the length the stored row
// gives the name, not in QString characters.
QString cutSpotName(const QString& name) {
    return cp1250::truncated(name, kSpotNameLength);
}

// The size is written in decimal: a name "Akce", size 4096 and a 64 x 32 display give PLAY,
// NAME=Akce, SIZE=4096, LEDX=64, LEDY=32.
QStringList playScript(const QString& name, std::int64_t size, int ledX, int ledY) {
    return QStringList{QStringLiteral("PLAY"), QStringLiteral("NAME=") + cutSpotName(name),
                       QStringLiteral("SIZE=%1").arg(size), QStringLiteral("LEDX=%1").arg(ledX),
                       QStringLiteral("LEDY=%1").arg(ledY)};
}

// The script's NAME line is taken from row.pname, so the name must already be set; settings other
// than pLEDXY keep their values.
void setSpotFrames(tTabPRG& row, const FrameStream& stream, int ledX, int ledY) {
    // The editors bound a stream far below 2 GiB (kMaxSpotBytes).
    const auto size = std::int32_t(stream.bytes.size());
    row.anim = stream;
    row.size_anim = size;
    row.PlayAnim = true;
    row.pLEDXY = tLEDXY{true, ledX, ledY};
    row.list = playScript(row.pname, size, ledX, ledY);
}
