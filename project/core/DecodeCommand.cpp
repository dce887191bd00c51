/*
 * Turns the lines of a spot's script into settings on a tTabPRG row, and writes the row's readable
 * report. DecodeListCommand takes the keyword of each line with getString, finds it in Comm and
 * calls the routine at the same index of kRoutines. Each routine that takes numbers first calls
 * getInt, which fills IntArray, then reads the values back with getIntArray, so the two calls must
 * stay in that order within a routine. GoMakeRaportCommand is static: it only reads the flags and
 * values the routines set and appends lines to row.view.
 */
#include "project/core/DecodeCommand.h"

#include "project/core/SpotRow.h"

#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A decimal 32-bit integer with an optional sign; anything else (empty, stray characters,
// out of range) is 0.
std::int32_t toInt32(QStringView s) {
    // Traced: "-2147483648" is accepted because the negative limit is 2147483648, while
    // "2147483648" is above the positive limit and gives 0; a lone "+" and "12a" also give 0.
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size()) return 0;
    std::int64_t v = 0;
    // The limit is worked out in 64 bits because negating the 32-bit minimum would overflow an
    // int32.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        v = v * 10 + (c - u'0');
        // Checking after every digit keeps v at most ten times the limit plus nine, well inside 64
        // bits.
        if (v > limit) return 0;
    }
    return std::int32_t(negative ? -v : v);
}

// Index just past the first "=" and the "=" signs that follow it; -1 when there is none.
qsizetype afterEquals(QStringView line) {
    // Example: "DT==5" has its first "=" at index 2 and yields 4. A line that ends in "=" yields
    // its size, so the callers' loops then read nothing.
    qsizetype p = line.indexOf(u'=');
    if (p < 0) return -1;
    while (p < line.size() && line[p] == u'=')
        ++p;
    return p;
}

} // namespace

void TDecodeCommand::getInt(QStringView line, int count) {
    // Zeroing comes before every early return, so a line without "=" or with too few values still
    // leaves zeros rather than the numbers of an earlier line.
    for (int i = 1; i <= kMaxInts; ++i)
        IntArray[i] = 0;
    qsizetype p = afterEquals(line);
    if (p < 0 || count <= 0) return;
    if (count > kMaxInts) count = kMaxInts;
    for (int a = 1; a <= count; ++a) {
        while (p < line.size() && isBlank(line[p]))
            ++p;
        // With fewer values than count, the rest stay 0: "COLOR=1 2" read with count 6 gives 1, 2,
        // 0, 0, 0, 0.
        if (p == line.size()) return;
        const qsizetype start = p;
        while (p < line.size() && !isBlank(line[p]))
            ++p;
        // A malformed token becomes 0 in its own position, and the tokens after it are still read.
        IntArray[a] = toInt32(line.sliced(start, p - start));
    }
}

std::int32_t TDecodeCommand::getIntArray(int position) const {
    // Position 0 passes this check and returns IntArray[0], which getInt never writes, so it stays
    // 0.
    if (position < 0 || position > kMaxInts) return 0;
    return IntArray[position];
}

QString TDecodeCommand::getString(QStringView line) {
    const qsizetype p = line.indexOf(u'=');
    // Nothing is trimmed, so any blank or CR left in the keyword part stops it from matching a
    // name in Comm.
    return (p < 0 ? line : line.first(p)).toString();
}

QString TDecodeCommand::getStrToEnd(QStringView line) {
    qsizetype p = afterEquals(line);
    if (p < 0) return QString();
    // Only blanks and tabs are skipped here. Example: "NAME==  Spot 1\r\n" gives "Spot 1".
    while (p < line.size() && (line[p] == u' ' || line[p] == u'\t'))
        ++p;
    qsizetype end = p;
    while (end < line.size() && line[end] != u'\r' && line[end] != u'\n')
        ++end;
    return line.sliced(p, end - p).toString();
}

// Each index of this table has to name the same keyword as the same index of kRoutines. "NONE" is
// accepted and does nothing.
const std::array<const char*, TDecodeCommand::CommCount> TDecodeCommand::Comm{
    "FPS",     "PLAY",  "ENDPROGRAM", "DATE",      "TIME",      "TEMP",  "NAMEDAY",
    "SUNSDAY", "COLOR", "FRAME",      "FRAMEGRAY", "FRAMEMOVE", "MOVES", "POSITION",
    "LIGHT",   "TEXT",  "NAME",       "SIZE",      "LEDX",      "LEDY",  "NONE"};

namespace {

using Routine = void (TDecodeCommand::*)(QStringView, tTabPRG&);

// In the order of Comm.
const std::array<Routine, TDecodeCommand::CommCount> kRoutines{
    &TDecodeCommand::GoFPS,     &TDecodeCommand::GoPLAY,      &TDecodeCommand::GoENDPROGRAM,
    &TDecodeCommand::GoDATE,    &TDecodeCommand::GoTIME,      &TDecodeCommand::GoTEMP,
    &TDecodeCommand::GoNAMEDAY, &TDecodeCommand::GoSUNSDAY,   &TDecodeCommand::GoCOLOR,
    &TDecodeCommand::GoFRAME,   &TDecodeCommand::GoFRAMEGRAY, &TDecodeCommand::GoFRAMEMOVE,
    &TDecodeCommand::GoMOVES,   &TDecodeCommand::GoPOSITION,  &TDecodeCommand::GoLIGHT,
    &TDecodeCommand::GoTEXT,    &TDecodeCommand::GoNAME,      &TDecodeCommand::GoSIZE,
    &TDecodeCommand::GoLEDX,    &TDecodeCommand::GoLEDY,      &TDecodeCommand::GoNONE};

} // namespace

void TDecodeCommand::DecodeListCommand(tTabPRG& row) {
    // A routine may not change the script it is reading.
    const QStringList script = row.list;
    for (const QString& line : script) {
        // An empty line is skipped before it is split.
        if (line.isEmpty()) continue;
        const QString keyword = getString(line);
        // The loop does not stop at a match, but all names in Comm differ, so a line runs at most
        // one routine; an unknown keyword runs none.
        for (int k = 0; k < CommCount; ++k)
            if (keyword == QLatin1String(Comm[k])) (this->*kRoutines[k])(line, row);
    }
}

void TDecodeCommand::GoFPS(QStringView line, tTabPRG& row) {
    // "FPS=25" sets FPS to 25; a bare "FPS" still switches it on, with 0.
    getInt(line, 1);
    row.pFPS.active = true;
    row.pFPS.FPS = getIntArray(1);
}

void TDecodeCommand::GoPLAY(QStringView, tTabPRG& row) {
    // Any values after the keyword are ignored, here and in GoENDPROGRAM.
    row.PlayAnim = true;
}

void TDecodeCommand::GoENDPROGRAM(QStringView, tTabPRG& row) {
    row.EndProgram = true;
}

namespace {
void setFrames(TDecodeCommand& d, QStringView line, tTabPRG& row, tParamFrames& p) {
    // Shared by the five frame-count keywords. Besides the parameter's own flag it sets row.Param,
    // which marks the row as a spot that shows a parameter.
    d.getInt(line, 1);
    row.Param = true;
    p.active = true;
    p.Frames = d.getIntArray(1);
}
} // namespace

void TDecodeCommand::GoDATE(QStringView line, tTabPRG& row) {
    setFrames(*this, line, row, row.pDate);
}
void TDecodeCommand::GoTIME(QStringView line, tTabPRG& row) {
    setFrames(*this, line, row, row.pTime);
}
void TDecodeCommand::GoTEMP(QStringView line, tTabPRG& row) {
    setFrames(*this, line, row, row.pTemp);
}
void TDecodeCommand::GoNAMEDAY(QStringView line, tTabPRG& row) {
    setFrames(*this, line, row, row.pNameDay);
}
void TDecodeCommand::GoSUNSDAY(QStringView line, tTabPRG& row) {
    setFrames(*this, line, row, row.pSunsDay);
}

// Colour values keep their low byte; they are not range-checked.
void TDecodeCommand::GoCOLOR(QStringView line, tTabPRG& row) {
    // Values 1 to 3 are the text colour and 4 to 6 the background. The cast keeps the low byte, so
    // 300 becomes 44 and -1 becomes 255.
    getInt(line, 6);
    auto& c = row.pColor;
    c.active = true;
    c.R = std::uint8_t(getIntArray(1));
    c.G = std::uint8_t(getIntArray(2));
    c.B = std::uint8_t(getIntArray(3));
    c.bR = std::uint8_t(getIntArray(4));
    c.bG = std::uint8_t(getIntArray(5));
    c.bB = std::uint8_t(getIntArray(6));
}

void TDecodeCommand::GoFRAME(QStringView line, tTabPRG& row) {
    // The step comes first, then the "from" triple, then the "to" triple.
    getInt(line, 7);
    auto& f = row.pFrame;
    f.active = true;
    f.Step = getIntArray(1);
    f.R = std::uint8_t(getIntArray(2));
    f.G = std::uint8_t(getIntArray(3));
    f.B = std::uint8_t(getIntArray(4));
    f.bR = std::uint8_t(getIntArray(5));
    f.bG = std::uint8_t(getIntArray(6));
    f.bB = std::uint8_t(getIntArray(7));
}

void TDecodeCommand::GoFRAMEGRAY(QStringView line, tTabPRG& row) {
    // The three steps stay full 32-bit values; they are not cut to bytes as the colours are.
    getInt(line, 3);
    auto& f = row.pFrameGray;
    f.active = true;
    f.StepR = getIntArray(1);
    f.StepG = getIntArray(2);
    f.StepB = getIntArray(3);
}

void TDecodeCommand::GoFRAMEMOVE(QStringView line, tTabPRG& row) {
    getInt(line, 1);
    row.pFrameMove.active = true;
    row.pFrameMove.Move = getIntArray(1);
}

void TDecodeCommand::GoMOVES(QStringView line, tTabPRG& row) {
    getInt(line, 2);
    row.pMoves.active = true;
    row.pMoves.MoveX = getIntArray(1);
    row.pMoves.MoveY = getIntArray(2);
}

void TDecodeCommand::GoPOSITION(QStringView line, tTabPRG& row) {
    getInt(line, 2);
    row.pPosition.active = true;
    row.pPosition.PosX = getIntArray(1);
    row.pPosition.PosY = getIntArray(2);
}

void TDecodeCommand::GoLIGHT(QStringView line, tTabPRG& row) {
    getInt(line, 1);
    row.pLight.active = true;
    row.pLight.Light = getIntArray(1);
}

// The text itself stays in the display; a fetch fills it in.
void TDecodeCommand::GoTEXT(QStringView line, tTabPRG& row) {
    // Only the text number is read from the line; the text itself is not in the script.
    getInt(line, 1);
    row.Param = true;
    const std::int32_t number = getIntArray(1);
    // The text read from the display for this number stays through every later decode of the
    // schedule; another number has none yet.
    if (!row.pText.active || row.pText.EprText != number) row.pText.str.clear();
    row.pText.active = true;
    row.pText.EprText = number;
}

void TDecodeCommand::GoNAME(QStringView line, tTabPRG& row) {
    row.pname = cutSpotName(getStrToEnd(line));
}

// "SIZE=0" is what a spot without frames says: it leaves pSize inactive.
void TDecodeCommand::GoSIZE(QStringView line, tTabPRG& row) {
    // A negative size also leaves pSize as it was, and so does zero: a pSize switched on by an
    // earlier line stays on.
    getInt(line, 1);
    if (getIntArray(1) > 0) {
        row.pSize.active = true;
        row.pSize.AnimSize = getIntArray(1);
    }
}

void TDecodeCommand::GoLEDX(QStringView line, tTabPRG& row) {
    getInt(line, 1);
    // LEDX and LEDY each switch pLEDXY on, so a script with only one of them makes the report take
    // the other from pLEDXY as it stands instead of from LedX or LedY.
    row.pLEDXY.active = true;
    row.pLEDXY.X = getIntArray(1);
}

void TDecodeCommand::GoLEDY(QStringView line, tTabPRG& row) {
    getInt(line, 1);
    row.pLEDXY.active = true;
    row.pLEDXY.Y = getIntArray(1);
}

void TDecodeCommand::GoNONE(QStringView, tTabPRG&) {}

QString TDecodeCommand::CalculateTime(std::int64_t frames) {
    // At 25 frames a second, frames / 2.5 gives tenths of a second, rounded to the nearest.
    // Example: 1512 frames give 604.8, rounded to 605, shown as "1:00.5".
    const auto tenths = static_cast<long long>(std::nearbyint(double(frames) / 2.5));
    return QString::asprintf("%lld:%.2lld.%lld", tenths / 600, (tenths % 600) / 10, tenths % 10);
}

namespace {

QString rgb(const char* label, int r, int g, int b) {
    return QString::fromUtf8(label) + QStringLiteral("R:%1 G:%2 B:%3").arg(r).arg(g).arg(b);
}

// "Ramek: n, czas: m:ss" of a parameter shown for a number of frames.
QString paramFrames(std::int32_t frames) {
    // Whole seconds are truncated before being split into minutes and seconds.
    const std::int32_t seconds = frames / kFramesPerSecond;
    return QStringLiteral("     Ramek: %1, czas: ").arg(frames) +
           QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

} // namespace

void TDecodeCommand::GoMakeRaportCommand(tTabPRG& row, int LedX, int LedY) {
    QStringList& v = row.view;
    if (row.PlayAnim) {
        // The arithmetic is 64-bit and a size of zero or less means no frames: a script read
        // from a file or a display may say anything.
        const std::int64_t x = row.pLEDXY.active ? row.pLEDXY.X : LedX;
        const std::int64_t y = row.pLEDXY.active ? row.pLEDXY.Y : LedY;
        // Both fit 32 bits, so x * y fits 64; a frame beyond 64 bits holds more than any stream.
        const std::int64_t plane = x > 0 && y > 0 ? x * y : 0;
        const std::int64_t frameSize = plane <= std::numeric_limits<std::int64_t>::max() / 3 ? plane * 3 : 0;
        const std::int64_t frames = row.pSize.active && frameSize > 0 ? row.pSize.AnimSize / frameSize : 0;
        v << QStringLiteral("Odtwarzanie animacji");
        // The count shown is one less than the frames the size holds: the 10 frames above are
        // shown as 9, with CalculateTime(9) = "0:00.4".
        if (frames >= 1)
            v << QStringLiteral("Ramek: %1, czas: ").arg(frames - 1) + CalculateTime(frames - 1);
        else
            v << QStringLiteral("Ramek: 0, czas: ") + CalculateTime(frames);
    }
    if (row.EndProgram) {
        // ENDPROGRAM drops everything the view held, including the lines PLAY just added, but the
        // sections below still append after it.
        v.clear();
        v << QStringLiteral("Powrót na początek");
    }
    if (row.pText.active) {
        // The number is shown one higher than it is stored, widened first so that the largest
        // int32 does not overflow.
        v << QStringLiteral("Wyświetl tekst %1").arg(std::int64_t(row.pText.EprText) + 1);
        v << QStringLiteral("     ") + row.pText.str;
    }
    // A parameter that is positioned or moved gets only its label line; its frame count and time
    // are left out.
    const bool placed = row.pPosition.active || row.pMoves.active;
    const std::pair<const tParamFrames*, const char*> params[] = {
        {&row.pDate, "Wyświetl datę"},
        {&row.pTime, "Wyświetl czas"},
        {&row.pTemp, "Wyświetl temperaturę"},
        {&row.pNameDay, "Wyświetl imieniny"},
        {&row.pSunsDay, "Wyświetl wschód, zachód"},
    };
    for (const auto& [p, label] : params) {
        if (!p->active) continue;
        v << QString::fromUtf8(label);
        if (!placed) v << paramFrames(p->Frames);
    }
    if (row.pColor.active) {
        const auto& c = row.pColor;
        v << QStringLiteral("Kolor tekstu");
        v << rgb("     Txt ", c.R, c.G, c.B);
        v << rgb("     Tło ", c.bR, c.bG, c.bB);
    }
    if (row.pPosition.active)
        v << QStringLiteral("Ruch z X:%1 Y:%2").arg(row.pPosition.PosX).arg(row.pPosition.PosY);
    if (row.pMoves.active)
        v << QStringLiteral("Do punktu X:%1 Y:%2").arg(row.pMoves.MoveX).arg(row.pMoves.MoveY);
    if (row.pFrame.active) {
        const auto& f = row.pFrame;
        v << QStringLiteral("Ramka");
        v << QStringLiteral("     Krok %1").arg(f.Step);
        v << rgb("     od ", f.R, f.G, f.B);
        v << rgb("     do ", f.bR, f.bG, f.bB);
    }
    if (row.pFrameGray.active) {
        const auto& f = row.pFrameGray;
        v << QStringLiteral("Ramka krok");
        v << rgb("     co ", f.StepR, f.StepG, f.StepB);
    }
    if (row.pFrameMove.active) v << QStringLiteral("Krok ramki: %1").arg(row.pFrameMove.Move);
    if (row.pLight.active) v << QStringLiteral("Jasność na %1").arg(row.pLight.Light);
}
