/*
 * Converts LED frame streams between the three-plane form (one byte per level) and the packed
 * forms of red-green and red-only displays, in both directions. Each public Convert function
 * passes eachFrame a per-frame pack or unpack function, with both frame sizes taken from ledCount
 * and packedFrameSize. eachFrame sizes the output once and calls that function for every whole
 * frame. packForDisplay and unpackFromDisplay choose the conversion by colour depth. For RGB 4096
 * they only trim the stream to whole frames.
 */
#include "frames/core/FramePacking.h"

#include <cstring>

namespace {

// Zero when either side is not positive, so every size derived from it is 0 and the converters
// return empty; the product is taken in 64 bits because 65535 x 65535 does not fit an int.
std::int64_t ledCount(int ledX, int ledY) {
    return ledX > 0 && ledY > 0 ? std::int64_t(ledX) * ledY : 0;
}

// Rounds up: 10 LEDs in groups of 4 make 3 groups, the last one padded; group is always one of the
// positive group constants.
std::int64_t groupsOf(std::int64_t leds, int group) {
    return (leds + group - 1) / group;
}

const std::uint8_t* bytesOf(QByteArrayView v) {
    return reinterpret_cast<const std::uint8_t*>(v.data());
}

std::uint8_t* bytesOf(QByteArray& a) {
    return reinterpret_cast<std::uint8_t*>(a.data());
}

// Writes the low 24 bits of w most significant byte first; the top byte of w is dropped.
void putWord(std::uint8_t* out, std::uint32_t w) {
    out[0] = std::uint8_t(w >> 16);
    out[1] = std::uint8_t(w >> 8);
    out[2] = std::uint8_t(w);
}

// Four bytes in memory order, byte k in bits 8k..8k+7 whatever the machine's byte order.
std::uint32_t load4(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Inverse of load4, so a 32-bit value holding four LEDs lands on four consecutive plane bytes on
// any machine.
void store4(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

std::uint32_t getWord(const std::uint8_t* in) {
    return std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
}

// Applies a frame function to every whole frame of in.
template <class F> QByteArray eachFrame(QByteArrayView in, std::int64_t inFrame, std::int64_t outFrame, F f) {
    // Non-positive sizes (no LEDs, unknown depth) give an empty result instead of a division by
    // zero.
    if (inFrame <= 0 || outFrame <= 0) return {};
    // Floor division drops a trailing partial frame: 250 bytes in 96-byte frames are 2 frames.
    const std::int64_t frames = in.size() / inFrame;
    // Left uninitialised because every pack and unpack function writes all outFrame bytes of its
    // frame.
    QByteArray out(qsizetype(frames * outFrame), Qt::Uninitialized);
    const std::uint8_t* src = bytesOf(in);
    std::uint8_t* dst = bytesOf(out);
    for (std::int64_t i = 0; i < frames; ++i)
        f(src + i * inFrame, dst + i * outFrame);
    return out;
}

} // namespace

// For 256 x 128 (32768 LEDs): RGB 4096 gives 98304 bytes, RG 64 gives 8192 groups or 24576 bytes,
// R 8 gives 4096 groups or 12288 bytes.
std::int64_t packedFrameSize(TLedType type, int ledX, int ledY) {
    const std::int64_t leds = ledCount(ledX, ledY);
    switch (type) {
    case ltRGB4096:
        return leds * 3;
    case ltRG64:
        return groupsOf(leds, kRG64Group) * 3;
    case ltR8:
        return groupsOf(leds, kR8Group) * 3;
    }
    return 0;
}

std::int64_t packedStreamSize(TLedType type, std::int64_t streamBytes, int ledX, int ledY) {
    const std::int64_t frame = ledCount(ledX, ledY) * 3;
    if (frame == 0 || streamBytes <= 0) return 0;
    // Counts whole unpacked frames first, so a trailing partial frame adds nothing.
    return streamBytes / frame * packedFrameSize(type, ledX, ledY);
}

// Reads only the red and green planes, so blue is dropped. Each LED takes 6 bits, with red in the
// upper 3, and LED 0 of a group sits in bits 18..23. Red 5 with green 2 gives 101010, that is 42
// shifted left by 18. Levels above 7 keep only their low 3 bits.
void packFrameRG64(const std::uint8_t* frame, std::int64_t leds, std::uint8_t* out) {
    const std::uint8_t* r = frame;
    const std::uint8_t* g = frame + leds;
    const std::int64_t whole = leds / kRG64Group * kRG64Group;
    for (std::int64_t i = 0; i < whole; i += kRG64Group, out += 3) {
        // Four LEDs at once: byte k of t is (red k shl 3) or green k, 6 bits.
        const std::uint32_t t = (load4(r + i) & 0x07070707u) << 3 | (load4(g + i) & 0x07070707u);
        putWord(out, (t & 0xFF) << 18 | (t >> 8 & 0xFF) << 12 | (t >> 16 & 0xFF) << 6 | t >> 24);
    }
    // The tail loop sets only the LEDs that are present, and w starting at 0 makes the padding
    // level 0; 6 LEDs leave 2 LEDs in the last word.
    if (whole < leds) {
        std::uint32_t w = 0;
        for (std::int64_t k = 0; whole + k < leds; ++k)
            w |= std::uint32_t(r[whole + k] & 7) << (21 - 6 * k) | std::uint32_t(g[whole + k] & 7)
                                                                       << (18 - 6 * k);
        putWord(out, w);
    }
}

// Writes all three planes: red and green come from the words and blue is zeroed, so frame needs no
// clearing beforehand.
void unpackFrameRG64(const std::uint8_t* packed, std::int64_t leds, std::uint8_t* frame) {
    std::uint8_t* r = frame;
    std::uint8_t* g = frame + leds;
    std::memset(frame + 2 * leds, 0, std::size_t(leds));
    const std::int64_t whole = leds / kRG64Group * kRG64Group;
    for (std::int64_t i = 0; i < whole; i += kRG64Group, packed += 3) {
        const std::uint32_t w = getWord(packed);
        // Spreads the four 6-bit fields into bytes 0..3 with LED 0 lowest, so store4 puts LED k at
        // plane byte i + k.
        const std::uint32_t t = (w >> 18 & 63) | (w >> 12 & 63) << 8 | (w >> 6 & 63) << 16 | (w & 63) << 24;
        store4(r + i, t >> 3 & 0x07070707u);
        store4(g + i, t & 0x07070707u);
    }
    if (whole < leds) {
        const std::uint32_t w = getWord(packed);
        for (std::int64_t k = 0; whole + k < leds; ++k) {
            r[whole + k] = std::uint8_t(w >> (21 - 6 * k) & 7);
            g[whole + k] = std::uint8_t(w >> (18 - 6 * k) & 7);
        }
    }
}

// Only the red plane is read: eight 3-bit levels per word, LED 0 in bits 21..23 and LED 7 in bits
// 0..2.
void packFrameR8(const std::uint8_t* frame, std::int64_t leds, std::uint8_t* out) {
    const std::uint8_t* r = frame;
    const std::int64_t whole = leds / kR8Group * kR8Group;
    for (std::int64_t i = 0; i < whole; i += kR8Group, out += 3) {
        putWord(out, std::uint32_t(r[i] & 7) << 21 | std::uint32_t(r[i + 1] & 7) << 18 |
                         std::uint32_t(r[i + 2] & 7) << 15 | std::uint32_t(r[i + 3] & 7) << 12 |
                         std::uint32_t(r[i + 4] & 7) << 9 | std::uint32_t(r[i + 5] & 7) << 6 |
                         std::uint32_t(r[i + 6] & 7) << 3 | std::uint32_t(r[i + 7] & 7));
    }
    if (whole < leds) {
        std::uint32_t w = 0;
        for (std::int64_t k = 0; whole + k < leds; ++k)
            w |= std::uint32_t(r[whole + k] & 7) << (21 - 3 * k);
        putWord(out, w);
    }
}

void unpackFrameR8(const std::uint8_t* packed, std::int64_t leds, std::uint8_t* frame) {
    std::uint8_t* r = frame;
    // The green and blue planes lie together from frame + leds and are zeroed in one call.
    std::memset(frame + leds, 0, std::size_t(2 * leds));
    const std::int64_t whole = leds / kR8Group * kR8Group;
    for (std::int64_t i = 0; i < whole; i += kR8Group, packed += 3) {
        const std::uint32_t w = getWord(packed);
        for (int k = 0; k < kR8Group; ++k)
            r[i + k] = std::uint8_t(w >> (21 - 3 * k) & 7);
    }
    if (whole < leds) {
        const std::uint32_t w = getWord(packed);
        for (std::int64_t k = 0; whole + k < leds; ++k)
            r[whole + k] = std::uint8_t(w >> (21 - 3 * k) & 7);
    }
}

QByteArray ConvertRGB4096_2_RG64(QByteArrayView sRGB, int ledX, int ledY) {
    const std::int64_t leds = ledCount(ledX, ledY);
    return eachFrame(sRGB, leds * 3, packedFrameSize(ltRG64, ledX, ledY),
                     [leds](const std::uint8_t* in, std::uint8_t* out) { packFrameRG64(in, leds, out); });
}

QByteArray ConvertRG64_2_RGB4096(QByteArrayView sRG, int ledX, int ledY) {
    const std::int64_t leds = ledCount(ledX, ledY);
    return eachFrame(sRG, packedFrameSize(ltRG64, ledX, ledY), leds * 3,
                     [leds](const std::uint8_t* in, std::uint8_t* out) { unpackFrameRG64(in, leds, out); });
}

QByteArray ConvertRGB4096_2_R8(QByteArrayView sRGB, int ledX, int ledY) {
    const std::int64_t leds = ledCount(ledX, ledY);
    return eachFrame(sRGB, leds * 3, packedFrameSize(ltR8, ledX, ledY),
                     [leds](const std::uint8_t* in, std::uint8_t* out) { packFrameR8(in, leds, out); });
}

QByteArray ConvertR8_2_RGB4096(QByteArrayView sR, int ledX, int ledY) {
    const std::int64_t leds = ledCount(ledX, ledY);
    return eachFrame(sR, packedFrameSize(ltR8, ledX, ledY), leds * 3,
                     [leds](const std::uint8_t* in, std::uint8_t* out) { unpackFrameR8(in, leds, out); });
}

QByteArray packForDisplay(const FrameStream& s) {
    switch (s.type) {
    case ltRGB4096: {
        const std::int64_t whole = s.frameCount() * s.frameSize();
        // Trims a trailing partial frame and otherwise passes the bytes unchanged.
        return s.bytes.left(qsizetype(whole));
    }
    case ltRG64:
        return ConvertRGB4096_2_RG64(s.bytes, s.width, s.height);
    case ltR8:
        return ConvertRGB4096_2_R8(s.bytes, s.width, s.height);
    }
    return {};
}

FrameStream unpackFromDisplay(QByteArrayView packed, int ledX, int ledY, TLedType type) {
    FrameStream s;
    s.width = ledX;
    s.height = ledY;
    s.type = type;
    switch (type) {
    case ltRGB4096: {
        const std::int64_t frame = ledCount(ledX, ledY) * 3;
        // With no LEDs, frame is 0 and bytes stay empty, which avoids a division by zero.
        if (frame > 0) s.bytes = packed.first(qsizetype(packed.size() / frame * frame)).toByteArray();
        break;
    }
    case ltRG64:
        s.bytes = ConvertRG64_2_RGB4096(packed, ledX, ledY);
        break;
    case ltR8:
        s.bytes = ConvertR8_2_RGB4096(packed, ledX, ledY);
        break;
    }
    // For an unknown type the stream keeps its geometry and type but has no bytes.
    return s;
}
