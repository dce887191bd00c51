// The spot-script decoder and its number readers.
//
// A script line is "KEYWORD" or "KEYWORD=values"; the values are decimal integers separated
// by blanks, or a text for "NAME". The number readers are also what the display link uses on
// the controller's replies ("DT=" + reply line).
//
// IntArray is the reader's buffer: getInt fills positions 1..30 and getIntArray reads them
// back. Each user holds its own TDecodeCommand, so two readers never share the buffer.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

class TDecodeCommand {
public:
    static constexpr int kMaxInts = 30;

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
