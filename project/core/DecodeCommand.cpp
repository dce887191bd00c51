#include "project/core/DecodeCommand.h"

#include <limits>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A decimal 32-bit integer with an optional sign; anything else (empty, stray characters,
// out of range) is 0.
std::int32_t toInt32(QStringView s) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size()) return 0;
    std::int64_t v = 0;
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        v = v * 10 + (c - u'0');
        if (v > limit) return 0;
    }
    return std::int32_t(negative ? -v : v);
}

// Index just past the first "=" and the "=" signs that follow it; -1 when there is none.
qsizetype afterEquals(QStringView line) {
    qsizetype p = line.indexOf(u'=');
    if (p < 0) return -1;
    while (p < line.size() && line[p] == u'=')
        ++p;
    return p;
}

} // namespace

void TDecodeCommand::getInt(QStringView line, int count) {
    for (int i = 1; i <= kMaxInts; ++i)
        IntArray[i] = 0;
    qsizetype p = afterEquals(line);
    if (p < 0 || count <= 0) return;
    if (count > kMaxInts) count = kMaxInts;
    for (int a = 1; a <= count; ++a) {
        while (p < line.size() && isBlank(line[p]))
            ++p;
        if (p == line.size()) return;
        const qsizetype start = p;
        while (p < line.size() && !isBlank(line[p]))
            ++p;
        IntArray[a] = toInt32(line.sliced(start, p - start));
    }
}

std::int32_t TDecodeCommand::getIntArray(int position) const {
    if (position < 0 || position > kMaxInts) return 0;
    return IntArray[position];
}

QString TDecodeCommand::getString(QStringView line) {
    const qsizetype p = line.indexOf(u'=');
    return (p < 0 ? line : line.first(p)).toString();
}

QString TDecodeCommand::getStrToEnd(QStringView line) {
    qsizetype p = afterEquals(line);
    if (p < 0) return QString();
    while (p < line.size() && (line[p] == u' ' || line[p] == u'\t'))
        ++p;
    qsizetype end = p;
    while (end < line.size() && line[end] != u'\r' && line[end] != u'\n')
        ++end;
    return line.sliced(p, end - p).toString();
}
