// The spot-script decoder, its number readers and the readable report of a spot.
//
// A script line is "KEYWORD" or "KEYWORD=values"; the values are decimal integers separated
// by blanks, or a text for "NAME". Keywords are compared exactly; unknown ones are ignored.
// Decoding only sets flags and settings, never clears them: whoever writes a new script
// empties the row first. The number readers are also what the display link uses on the
// controller's replies ("DT=" + reply line).
//
// IntArray is the reader's buffer: getInt fills positions 1..30 and getIntArray reads them
// back. Each user holds its own TDecodeCommand, so two readers never share the buffer.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

struct tTabPRG;

class TDecodeCommand {
public:
    static constexpr int kMaxInts = 30;

    // The keywords in table order.
    static constexpr int CommCount = 21;
    static const std::array<const char*, CommCount> Comm;

    // Decodes every line of the row's script into the row.
    void DecodeListCommand(tTabPRG& row);

    // Appends the row's readable report to its view; LedX, LedY stand in for a script
    // without "LEDX"/"LEDY".
    static void GoMakeRaportCommand(tTabPRG& row, int LedX, int LedY);

    // Duration of a number of frames at 25 a second, "m:ss.t".
    static QString CalculateTime(std::int64_t frames);

    // One routine per keyword.
    void GoFPS(QStringView line, tTabPRG& row);
    void GoPLAY(QStringView line, tTabPRG& row);
    void GoENDPROGRAM(QStringView line, tTabPRG& row);
    void GoDATE(QStringView line, tTabPRG& row);
    void GoTIME(QStringView line, tTabPRG& row);
    void GoTEMP(QStringView line, tTabPRG& row);
    void GoNAMEDAY(QStringView line, tTabPRG& row);
    void GoSUNSDAY(QStringView line, tTabPRG& row);
    void GoCOLOR(QStringView line, tTabPRG& row);
    void GoFRAME(QStringView line, tTabPRG& row);
    void GoFRAMEGRAY(QStringView line, tTabPRG& row);
    void GoFRAMEMOVE(QStringView line, tTabPRG& row);
    void GoMOVES(QStringView line, tTabPRG& row);
    void GoPOSITION(QStringView line, tTabPRG& row);
    void GoLIGHT(QStringView line, tTabPRG& row);
    void GoTEXT(QStringView line, tTabPRG& row);
    void GoNAME(QStringView line, tTabPRG& row);
    void GoSIZE(QStringView line, tTabPRG& row);
    void GoLEDX(QStringView line, tTabPRG& row);
    void GoLEDY(QStringView line, tTabPRG& row);
    void GoNONE(QStringView line, tTabPRG& row);

    // Reads up to count integers after the first "=" (and any "=" right after it) into
    // positions 1..count. Positions 1..30 are zeroed first, so missing or malformed values
    // read 0. Blank, tab, CR and LF separate values.
    void getInt(QStringView line, int count);

    // Position 1 is the first number; a position outside 0..30 reads 0.
    std::int32_t getIntArray(int position) const;

    // The keyword: the line up to its first "=" (the whole line when it has none).
    static QString getString(QStringView line);

    // The text after the first "=", the "=" signs right after it and the blanks after
    // those, up to a CR, an LF or the end; empty when the line has no "=".
    static QString getStrToEnd(QStringView line);

    // Position 0 is never written.
    std::array<std::int32_t, kMaxInts + 1> IntArray{};
};
