/*
 * Parses one request out of a growing buffer: readRequestHead finds the blank line, splits the
 * request line and headers and reads Content-Length, and readRequest takes the body once that many
 * bytes follow the head, so the caller calls again with more bytes while the state is NeedMore.
 */
#include "tools/emulator/RequestReader.h"

namespace emu {

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const char* name) {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

RequestRead readRequestHead(QByteArrayView received, qsizetype maxBody) {
    RequestRead out;
    // The blank line can only lie within the longest head allowed: a long body is not searched.
    const qsizetype headEnd = received.first(std::min(received.size(), kMaxRequestHead + 4))
                                  .indexOf(QByteArrayView("\r\n\r\n"));
    if (headEnd < 0) {
        // With more than kMaxRequestHead + 3 bytes in and no blank line, the four-byte end can no
        // longer begin inside the allowed head, so more bytes cannot help.
        if (received.size() > kMaxRequestHead + 3) out.state = RequestRead::State::Refused;
        return out;
    }

    RecordedRequest& req = out.request;
    const QByteArrayView head = received.first(headEnd);
    const qsizetype lineEnd = head.indexOf(QByteArrayView("\r\n"));
    const QByteArrayView requestLine = lineEnd < 0 ? head : head.first(lineEnd);
    const qsizetype sp1 = requestLine.indexOf(' ');
    const qsizetype sp2 = requestLine.lastIndexOf(' ');
    // sp1 is the first space and sp2 the last: in "GET /a b HTTP/1.0" the target is "/a b"; a line
    // with one space has sp1 == sp2 and is not well formed.
    req.wellFormed = sp1 > 0 && sp2 > sp1 && requestLine.sliced(sp2 + 1).startsWith("HTTP/1.");
    if (req.wellFormed) {
        req.method = requestLine.first(sp1).toByteArray();
        req.target = requestLine.sliced(sp1 + 1, sp2 - sp1 - 1).toByteArray();
    }
    if (lineEnd >= 0)
        for (const QByteArray& line : head.sliced(lineEnd + 2).toByteArray().split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = l.indexOf(':');
            // Lines with no colon, or a colon first, are dropped; names and values are trimmed and
            // kept in order, duplicates included.
            if (colon > 0) req.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        }

    const QByteArray cl = headerValue(req.headers, "Content-Length");
    if (!cl.isEmpty()) {
        bool ok = false;
        out.bodyLength = cl.toLongLong(&ok);
        // Only the first Content-Length counts; a non-number, a negative length or one over
        // maxBody refuses the request, and without the header bodyLength stays 0.
        if (!ok || out.bodyLength < 0 || out.bodyLength > maxBody) {
            out.state = RequestRead::State::Refused;
            return out;
        }
    }
    out.bodyStart = headEnd + 4;
    req.bodySize = out.bodyLength;
    out.state = RequestRead::State::Complete;
    return out;
}

RequestRead readRequest(QByteArrayView received, qsizetype maxBody) {
    RequestRead out = readRequestHead(received, maxBody);
    if (out.state != RequestRead::State::Complete) return out;
    if (received.size() - out.bodyStart < out.bodyLength) { // the body is still coming
        out.state = RequestRead::State::NeedMore;
        return out;
    }
    // Bytes past bodyStart + bodyLength, such as a following request, stay out of body and raw.
    out.request.body = received.sliced(out.bodyStart, out.bodyLength).toByteArray();
    out.request.raw = received.first(out.bodyStart + out.bodyLength).toByteArray();
    return out;
}

} // namespace emu
