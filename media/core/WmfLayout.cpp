#include "media/core/WmfLayout.h"

#include "base/core/ByteIO.h"

#include <algorithm>
#include <iterator>

namespace {

// Fields of the two headers.
constexpr bytes::Field kKey{0, 4}, kBox{6, 8}, kInch{14, 2};
static_assert(bytes::fieldsFit({kKey, {4, 2}, kBox, kInch, {16, 4}, {20, 2}}, kWmfPlaceableBytes));
constexpr bytes::Field kType{0, 2}, kHeaderWords{2, 2}, kVersion{4, 2}, kMaxRecord{12, 4};
static_assert(bytes::fieldsFit({kType, kHeaderWords, kVersion, {6, 4}, {10, 2}, kMaxRecord, {16, 2}},
                               kWmfHeaderBytes));
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Record functions the walk reads.
enum : std::uint16_t {
    fnEnd = 0x0000,
    fnSetMapMode = 0x0103,
    fnSetWindowOrg = 0x020B,
    fnSetWindowExt = 0x020C,
    fnSetViewportExt = 0x020E,
    fnTextOut = 0x0521,
    fnExtTextOut = 0x0A32,
};

std::int16_t s16(std::uint16_t v) {
    return std::int16_t(v);
}

// Records that put something on the picture; the frame is what the records before the first
// of them set.
bool draws(std::uint16_t function) {
    // LineTo, Rectangle, Ellipse, Polygon, Polyline, PolyPolygon, Arc, Pie, Chord, RoundRect,
    // SetPixel, PatBlt, BitBlt, StretchBlt, DibBitBlt, DibStretchBlt, StretchDIB, SetDIBToDev,
    // FloodFill, ExtFloodFill, FillRegion, FrameRegion, InvertRegion, PaintRegion, the texts.
    static constexpr std::uint16_t kDrawing[] = {
        0x0213, 0x041B, 0x0418, 0x0324, 0x0325, 0x0538, 0x0817,    0x081A,      0x0830,
        0x061C, 0x041F, 0x061D, 0x0922, 0x0B23, 0x0940, 0x0B41,    0x0F43,      0x0D33,
        0x0419, 0x0548, 0x0228, 0x0429, 0x012A, 0x012B, fnTextOut, fnExtTextOut};
    return std::find(std::begin(kDrawing), std::end(kDrawing), function) != std::end(kDrawing);
}

} // namespace

WmfLayout readWmfLayout(const QByteArray& data) {
    WmfLayout l;
    bytes::ByteReader in(data);
    std::size_t at = 0;
    if (in.u32At(kKey.offset) == kPlaceableKey) {
        l.placeable = true;
        const int left = s16(in.u16At(kBox.offset)), top = s16(in.u16At(kBox.offset + 2));
        const int right = s16(in.u16At(kBox.offset + 4)), bottom = s16(in.u16At(kBox.offset + 6));
        l.box = QRect(QPoint(left, top), QPoint(right, bottom)); // as stored: right and bottom outside
        l.unitsPerInch = in.u16At(kInch.offset);
        at = kWmfPlaceableBytes;
    }
    const std::uint16_t type = in.u16At(at + kType.offset);
    const std::uint16_t words = in.u16At(at + kHeaderWords.offset);
    const std::uint16_t version = in.u16At(at + kVersion.offset);
    l.maxRecordWords = in.u32At(at + kMaxRecord.offset);
    if (!in.ok() || (type != 1 && type != 2) || words != 9 || (version != 0x0100 && version != 0x0300))
        return l;
    at += kWmfHeaderBytes;
    const std::size_t size = std::size_t(data.size());
    // libwmf allocates twice the largest record before reading any: the file must hold one.
    if (l.maxRecordWords < 3 || std::uint64_t(l.maxRecordWords) * 2 > size - at) return l;

    bool drawn = false; // the frame is what the records set before they draw
    while (at + 6 <= size) {
        const std::uint32_t recordWords = in.u32At(at);
        const std::uint16_t function = in.u16At(at + 4);
        ++l.records;
        if (recordWords == 3 && function == fnEnd) {
            l.status = WmfLayout::Status::Ok;
            return l;
        }
        // libwmf's own test: the parameters must fit its buffer.
        if (recordWords < 3 || recordWords - 3 > l.maxRecordWords ||
            std::uint64_t(recordWords) * 2 > size - at)
            return l;
        const std::size_t params = at + 6;
        const auto par = [&](int i) { return s16(in.u16At(params + std::size_t(i) * 2)); };
        const std::uint32_t count = recordWords - 3;
        switch (function) {
        case fnSetMapMode:
            if (count >= 1 && !drawn && !l.mapMode) l.mapMode = par(0);
            break;
        case fnSetWindowOrg:
            if (count >= 2 && !drawn && !l.windowOrigin) l.windowOrigin = QPoint(par(1), par(0));
            break;
        case fnSetWindowExt:
            if (count >= 2 && !drawn && !l.windowExtent) l.windowExtent = QSize(par(1), par(0));
            break;
        case fnSetViewportExt:
            if (count >= 2 && !drawn && !l.viewportExtent) l.viewportExtent = QSize(par(1), par(0));
            break;
        case fnTextOut:
        case fnExtTextOut:
            // The character count leads TextOut; ExtTextOut has it after its position.
            if (count >= 1)
                l.textChars += std::uint16_t(function == fnTextOut ? par(0) : count >= 3 ? par(2) : 0);
            break;
        default:
            break;
        }
        drawn = drawn || draws(function);
        at += std::size_t(recordWords) * 2;
    }
    // No end record: libwmf would read past the data and fail.
    return l;
}
