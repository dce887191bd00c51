// The header of a SWF (Flash) movie, which decides whether a file is taken as a movie at all.
//
// On disk (little-endian): "FWS" (the rest uncompressed) or "CWS" (the rest from offset 8 a
// zlib stream; only from version 6 on), a version byte, the 32-bit file length; then, after
// inflating for "CWS", the frame rectangle (5 bits Nbits, then Xmin, Xmax, Ymin, Ymax in
// Nbits bits each, most significant bit first, padded to a byte), the frame rate in 8.8
// fixed point (fraction byte first) and the 16-bit frame count.
//
// The reader looks at no more than the 25 bytes after the first eight and needs every byte
// its fields imply: a short or damaged file is a failure, never a read past the end.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Lengths in twips (1/20 pixel).
struct TSWFRect {
    std::int32_t Xmin = 0;
    std::int32_t Xmax = 0;
    std::int32_t Ymin = 0;
    std::int32_t Ymax = 0;
    bool operator==(const TSWFRect&) const = default;
};

struct TSWFHeader {
    std::array<char, 3> Signature{};
    std::uint8_t Version = 0;
    std::uint32_t FileLength = 0;
    TSWFRect FrameSize;
    std::uint8_t FrameRate = 0;          // integer part
    std::uint8_t FrameRateRemainder = 0; // fraction, 1/256
    std::uint32_t FrameCount = 0;        // from a 16-bit field
    bool operator==(const TSWFHeader&) const = default;
};

// Bytes after the first eight that the rectangle, rate and count are read from.
inline constexpr int kSwfHeaderWindow = 25;

// The header of a file: whether it is taken as a movie at all. False for a file that is
// missing, 22 bytes or shorter, not "FWS" or "CWS" of version 6 or more, not inflatable, or
// too short for its own rectangle; for a damaged zlib stream inflateError (when given) gets
// the inflater's message.
bool GetSwfFileHeader(const QString& file, TSWFHeader& header, QString* inflateError = nullptr);
