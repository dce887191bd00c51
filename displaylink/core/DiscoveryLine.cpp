/*
 * Decodes one display's discovery answer and filters a datagram down to the lines that describe
 * its sender. Each field is taken between the first occurrence of its bracket pair. Nothing is
 * written to the tLedSkan until the address, name and both sizes have all passed their checks.
 */
#include "displaylink/core/DiscoveryLine.h"

#include "base/core/Explode.h"
#include "displaylink/core/NetworkText.h"
#include "displaylink/core/ReplyLines.h"

#include <algorithm>

namespace {

std::optional<IPv4Bytes> strictAddress(const std::optional<QString>& field) {
    if (!field) return std::nullopt;
    const QString& text = *field;
    TStrArray parts;
    // Exactly four dot-separated parts: "1.2.3" and "1.2.3.4.5" are refused.
    if (Explode(parts, QStringLiteral("."), text) != 4) return std::nullopt;
    IPv4Bytes ip{};
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts[i];
        // Each part has one to three digits: "010" is read as 10, while "+1", "" and "1000" are
        // refused.
        if (p.isEmpty() || p.size() > 3 ||
            !std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        const int v = p.toInt();
        if (v > 255) return std::nullopt;
        ip[std::size_t(i)] = std::uint8_t(v);
    }
    return ip;
}

} // namespace

std::optional<QString> textBetween(const QString& line, QChar open, QChar close) {
    const qsizetype a = line.indexOf(open);
    const qsizetype b = line.indexOf(close);
    // A close before the open, as in "]x[", yields nothing.
    if (a < 0 || b < 0 || b <= a) return std::nullopt;
    return line.mid(a + 1, b - a - 1);
}

bool LEDInfoDecode(const QString& line, tLedSkan& led) {
    // startsWith is case-sensitive, so a line beginning "helo|" is refused here.
    if (!line.startsWith(QLatin1String(kAnswerPrefix)) || line.size() > kMaxAnswerLineLength) return false;
    const auto ip = strictAddress(textBetween(line, u'|', u'['));
    const auto host = textBetween(line, u'[', u']');
    const auto width = textBetween(line, u'(', u')');
    const auto height = textBetween(line, u'{', u'}');
    // A line without its name in brackets is no display's answer, even with an address.
    if (!ip || !host || !width || !height) return false;
    const auto x = wholeNumber(*width);
    const auto y = wholeNumber(*height);
    if (!x || !y) return false;
    led.IP = *ip;
    led.IPs = addressText(*ip);
    led.Host = plainNetworkText(*host);
    led.X = *x;
    led.Y = *y;
    return true;
}

QStringList acceptedAnswerLines(QByteArrayView datagram, const IPv4Bytes& source) {
    QStringList out;
    for (const QString& line : splitReplyLines(datagram)) {
        // The cap counts accepted lines; once 16 are kept, the rest of the datagram is ignored.
        if (out.size() >= kMaxAnswersPerDatagram) break;
        tLedSkan d;
        // A line is kept only when its decoded address equals the datagram's source bytes.
        if (LEDInfoDecode(line, d) && d.IP == source) out << line;
    }
    return out;
}
