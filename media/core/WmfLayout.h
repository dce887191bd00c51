// What a Windows metafile says of itself before it is drawn: its headers and a walk over its
// records, reading nothing but their sizes and the few that set its frame.
//
// On disk (little-endian): an optional placeable header (22 bytes: key 0x9AC6CDD7, handle,
// the box left, top, right, bottom in logical units, units per inch, 4 reserved bytes, a
// checksum), then the metafile header (18 bytes: type 1 or 2, header size 9 words, version
// 0x0100 or 0x0300, file size in words, object count, the largest record in words, a zero),
// then records of (size in words, function, parameters) up to the end record (3, 0).
//
// libwmf sizes a buffer from the header's largest record before it reads one, and takes a
// record's size on trust, so the walk refuses a largest record the file could not hold and
// any record that overruns the file or the largest record. It also counts what drawing will
// cost beyond the records themselves (the characters of text records), so a file is bounded
// before libwmf sees it.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

struct WmfLayout {
    enum class Status { Ok, Damaged };
    Status status = Status::Damaged;

    bool placeable = false;
    QRect box;            // the placeable box, logical units (left, top, right, bottom as stored)
    int unitsPerInch = 0; // placeable only
    // The first window origin and extent, viewport extent and map mode the records set.
    std::optional<QPoint> windowOrigin;
    std::optional<QSize> windowExtent;
    std::optional<QSize> viewportExtent;
    std::optional<int> mapMode;

    std::uint32_t maxRecordWords = 0;
    std::int64_t records = 0;   // up to and with the end record
    std::int64_t textChars = 0; // characters of every text record
};

// The metafile's headers and records; Damaged when a size field lies.
WmfLayout readWmfLayout(const QByteArray& bytes);

// Sizes of the on-disk headers.
inline constexpr int kWmfPlaceableBytes = 22;
inline constexpr int kWmfHeaderBytes = 18;
