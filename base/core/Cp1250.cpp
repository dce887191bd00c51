/*
 * Builds the two lookup tables once from Qt's decoder, then encodes and decodes by table. Decoding
 * maps each byte through a 256-entry array. Encoding passes ASCII straight through and looks
 * everything else up in a hash map, with kReplacement for misses. The length helpers count a
 * surrogate pair as one byte, the same as encode().
 */
#include "base/core/Cp1250.h"

#include <QStringDecoder>

#include <array>
#include <unordered_map>

namespace cp1250 {
namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, char> fromUnicode;

    Tables() {
        // The table comes from Qt's converter once; afterwards encoding and decoding are
        // plain lookups, safe from any thread.
        QStringDecoder decoder("windows-1250");
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = decoder.decode(QByteArrayView(&c, 1));
            // A byte the decoder does not turn into exactly one UTF-16 unit maps to the unit with
            // its own value.
            const char16_t u = s.size() == 1 ? char16_t(s.at(0).unicode()) : char16_t(b);
            toUnicode[b] = u;
            // emplace keeps the first byte found for a Unicode value and never overwrites it.
            fromUnicode.emplace(u, c);
        }
    }
};

// A function-local static is built once, on first use, and C++ makes that start-up thread-safe.
const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

QString decode(QByteArrayView bytes) {
    const auto& t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encode(QStringView text) {
    const auto& t = tables();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        // The lookup is done with the high unit of the pair.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character, one replacement byte
        const auto it = t.fromUnicode.find(u);
        out.append(it == t.fromUnicode.end() ? kReplacement : it->second);
    }
    return out;
}

bool canEncode(QStringView text) {
    const auto& t = tables();
    // Checks unit by unit; each unit at or above 0x80 must be in the table.
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !t.fromUnicode.contains(c.unicode()))
            return false;
    return true;
}

qsizetype encodedLength(QStringView text) {
    qsizetype n = 0;
    // "a" followed by a character outside the BMP is three units but two bytes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString truncated(QStringView text, qsizetype maxBytes) {
    qsizetype n = 0;
    qsizetype i = 0;
    // Stops after maxBytes characters and never splits a surrogate pair; maxBytes of 0 or less
    // gives an empty text.
    while (i < text.size() && n < maxBytes) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
        ++n;
    }
    return text.left(i).toString();
}

} // namespace cp1250
