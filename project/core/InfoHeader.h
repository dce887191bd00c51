// The project header tInfoHeader: what a project file says about the display it was made
// for (size, colour depth, address, firmware) and how many spots it holds.
//
// encodeInfoHeader/decodeInfoHeader turn it into the 440 stored bytes and back. Decoding is
// the first check of a file: a newer data version, a size or colour depth this program
// cannot show, a spot count beyond the table or a text longer than its field refuses the
// file before anything else is read.
#pragma once

#include "frames/core/LedType.h"
#include "project/core/ProjectLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct tInfoHeader {
    std::int32_t Version = layout::kProjectVersion;
    std::int32_t LedX = 0;
    std::int32_t LedY = 0;
    std::int32_t VersionLed = 0; // display firmware version x 100
    std::uint8_t LedType = ltRGB4096;
    QByteArray Empty; // set by nothing; a loaded file's bytes are carried over
    QString CPU_LED;
    std::array<std::uint8_t, 4> HOSTIP{};
    std::array<std::uint8_t, 4> LEDIP{};
    std::int32_t Port = 0; // carried over like Empty
    QString LEDIPStr;
    QString UserName;
    QString Password; // always written empty
    QString MainPath;
    std::uint8_t Source = 0; // carried over like Empty
    std::int32_t SpotCount = 0;
    std::int32_t TabDirCount = 0;

    bool operator==(const tInfoHeader&) const = default;
};

// The largest display a project file may describe; the program offers up to 256 x 128.
inline constexpr int kMaxLoadableLedX = 1024;
inline constexpr int kMaxLoadableLedY = 1024;

// Positive, bounded, and an LED count the packed frame formats can take.
bool isLoadableDisplaySize(int x, int y);

// A display address text as this program writes one: four numbers 0..255 joined by "."
// (up to three digits each, "010" allowed) and an optional ":" with a port 0..65535.
bool isDisplayAddressText(const QString& text);

// The 440 header bytes. Texts longer than their fields are cut.
QByteArray encodeInfoHeader(const tInfoHeader& h);

// A stored field whose value this program does not take: what a refusal names.
struct StoredFault {
    QString field; // the field's name in the layout ("LedType", "size_list[3]")
    QString value; // what the file holds there (for a text, its length byte)
};

struct InfoHeaderResult {
    std::optional<tInfoHeader> header;
    int refusal = 0;   // text of the refusal: 611 a newer data version, 610 anything else
    StoredFault fault; // with 610 for a field: which one
};

// Reads and checks the first 440 bytes of a body. An address text that is not an address
// becomes the no-display text (the project itself is sound).
InfoHeaderResult decodeInfoHeader(QByteArrayView bytes);

// The address text of no display.
QString noDisplayAddressText();
