/*
 * Turns a controller's reply body into lines decoded from Windows-1250, and reads the status line
 * and plain decimal numbers from those lines.
 */
#include "displaylink/core/ReplyLines.h"

#include "base/core/Cp1250.h"

QStringList splitReplyLines(QByteArrayView body) {
    // Only the text before the first NUL counts, so "OK\0junk" reads as the single line "OK".
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0) body = body.first(nul);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(cp1250::decode(body.sliced(start, i - start)));
        // CR LF counts as one break, so "a\r\nb\n" gives two lines and no empty third one.
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < body.size()) lines.append(cp1250::decode(body.sliced(start)));
    return lines;
}

bool replyPasses(const QStringList& lines, QStringView status) {
    return lines.size() >= 4 && lines[3] == status;
}

std::optional<int> wholeNumber(QStringView line) {
    qsizetype i = 0;
    bool negative = false;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) negative = line[i++] == u'-';
    if (i == line.size()) return std::nullopt;
    long long v = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
        // Stopping at 2147483648 keeps v from overflowing and still lets -2147483648 through. The
        // positive form of that number is refused after the sign is applied.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return int(v);
}
