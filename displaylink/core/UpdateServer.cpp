/*
 * Works out where the update server is from the settings file, builds its file paths and the
 * browser address, and runs GETs against it. readUpdateSettings checks the "Host" value with
 * parseUpdateHost, which only accepts plain name characters or a bracketed IPv6 address, with an
 * optional port. fetchFromUpdateServer turns the settings into one HttpRequest. fetchFirmwareImage
 * passes that reply to checkFirmwareReply, which sorts it into a single ImageCheck.
 * imageProblemText turns that result into the operator's message.
 */
#include "displaylink/core/UpdateServer.h"

#include "base/core/IniFile.h"
#include "base/core/TextTable.h"
#include "displaylink/core/HttpRoutines.h"
#include "displaylink/core/ReplyLines.h"

#include <QCryptographicHash>

namespace {

// An image beyond this is no controller's firmware, whatever the settings file says.
constexpr qsizetype kLargestFirmwareSetting = qsizetype(64) * 1024 * 1024;

// Accepts only ASCII letters, digits, '-' and '.', needs at least one character, and rejects a
// leading '.' or '-'. For example "update.example" passes, while "a_b" and "-x" fail. Dots are not
// otherwise checked for structure, so "a..b" passes.
bool nameCharacters(QStringView h) {
    for (QChar c : h)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
              c == u'.'))
            return false;
    return !h.isEmpty() && !h.startsWith(u'.') && !h.startsWith(u'-');
}

bool v6Characters(QStringView h) {
    for (QChar c : h)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' ||
              c == u'.'))
            return false;
    return h.contains(u':');
}

// A limit of five digits keeps n at 99999 or below, so it cannot overflow before the range test.
// "0", "70000" and an empty string all give nothing.
std::optional<int> portNumber(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 5) return std::nullopt;
    int n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n < 1 || n > 65535) return std::nullopt;
    return n;
}

} // namespace

std::optional<UpdateHost> parseUpdateHost(QStringView text) {
    QStringView t = text.trimmed();
    if (t.startsWith(u"http://", Qt::CaseInsensitive)) t = t.sliced(7);
    // The server's paths are fixed: only the root may follow the host.
    if (t.endsWith(u'/')) t.chop(1);
    if (t.isEmpty()) return std::nullopt;
    UpdateHost out;
    QStringView rest;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        // Because t starts with '[', close is at least 1, so the slice is never negative. "[]"
        // yields an empty inside with no colon and is rejected.
        if (close < 0 || !v6Characters(t.sliced(1, close - 1))) return std::nullopt;
        out.host = t.first(close + 1).toLatin1();
        rest = t.sliced(close + 1);
    } else {
        // An IPv6 address without brackets splits at its first colon into an empty or partial
        // name. nameCharacters then rejects it.
        const qsizetype colon = t.indexOf(u':');
        const QStringView name = colon < 0 ? t : t.first(colon);
        if (!nameCharacters(name)) return std::nullopt;
        out.host = name.toLatin1();
        // rest keeps its colon, so the shared check below covers both forms. "[::1]x" also fails
        // there.
        rest = colon < 0 ? QStringView() : t.sliced(colon);
    }
    // With nothing after the host, port stays 0, which means no port was written.
    if (!rest.isEmpty()) {
        if (!rest.startsWith(u':')) return std::nullopt;
        const auto port = portNumber(rest.sliced(1));
        if (!port) return std::nullopt;
        out.port = *port;
    }
    return out;
}

// A "Port" outside 1..65535 keeps 80. A port in "Host" replaces it. A non-empty "Host" that does
// not parse leaves host empty and is kept in unusableHost. "MaxFirmwareSize" is taken only from
// kMinFirmwareBytes up to 64 MiB: 200000 is taken, while 50000 keeps the 4 MiB default.
UpdateSettings readUpdateSettings(const IniFile& ini) {
    UpdateSettings s;
    const QString section = QString::fromLatin1(kUpdatesSection);
    const int port = ini.readInteger(section, QStringLiteral("Port"), s.port);
    if (port >= 1 && port <= 65535) s.port = port;
    const QString host = ini.readString(section, QStringLiteral("Host"), {}).trimmed();
    if (const auto h = parseUpdateHost(host)) {
        s.host = h->host;
        if (h->port != 0) s.port = h->port;
    } else if (!host.isEmpty()) {
        s.unusableHost = host;
    }
    const qsizetype max = ini.readInteger(section, QStringLiteral("MaxFirmwareSize"), int(s.maxFirmwareBytes));
    if (max >= kMinFirmwareBytes && max <= kLargestFirmwareSetting) s.maxFirmwareBytes = max;
    return s;
}

QByteArray firmwareImagePath(int language) {
    return language == 0 ? "/pelorit/rivudare.pl.bin" : "/pelorit/rivudare.en.bin";
}

QByteArray updatePagePath(int language) {
    return language == 0 ? "/pelorit/update_pl.html" : "/pelorit/update.html";
}

QString updatePageAddress(const UpdateSettings& s, int language) {
    QString a = QStringLiteral("http://") + QString::fromLatin1(s.host);
    if (s.port != 80) a += u':' + QString::number(s.port);
    return a + QString::fromLatin1(updatePagePath(language));
}

// wholeFile reads until the server closes, up to the configured image size. Otherwise the body is
// capped at kMaxCommandReply. An empty host returns Refused without sending anything.
HttpResponse fetchFromUpdateServer(const UpdateSettings& s, const QByteArray& path, bool nul,
                                   const HttpTimeouts& t, bool wholeFile, std::function<bool()> keepWaiting) {
    HttpRequest r;
    r.peer = LinkPeer::UpdateServer;
    r.keepWaiting = std::move(keepWaiting);
    r.hostName = s.host;
    r.port = s.port;
    // nul appends a single zero byte after the path.
    r.target = nul ? path + '\0' : path;
    r.timeouts = t;
    if (wholeFile) {
        r.maxReplyBody = s.maxFirmwareBytes;
        r.readToClose = true;
    } else {
        r.maxReplyBody = kMaxCommandReply; // a version file is a few lines
    }
    if (s.host.isEmpty()) {
        HttpResponse none;
        none.error = HttpError::Refused;
        none.why = TTranslator::Get(1270);
        return none;
    }
    return HttpGetBinary(r);
}

std::optional<VersionFile> parseVersionFile(QByteArrayView body, bool* passed) {
    const QStringList lines = splitReplyLines(body);
    const bool ok = replyPasses(lines, u"OK");
    if (passed) *passed = ok;
    if (!ok) return std::nullopt;
    const auto version = wholeNumber(lines[1]);
    if (!version) return std::nullopt;
    return VersionFile{*version, lines[2]};
}

// Only the first 4096 bytes are examined. Empty input counts as text. Bytes of 0x80 and above
// never count against text, so a binary block with no low control bytes in that window reads as
// text.
bool looksLikeText(QByteArrayView bytes) {
    QByteArrayView b = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
    // Three leading bytes equal to this literal are dropped before the checks.
    if (b.startsWith("\xef\xbb\xbf")) b = b.sliced(3);
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    if (i < b.size() && b[i] == '<') return true;
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n') return false;
    }
    return true;
}

// The checks run in order and the first that fails is the result. Example: status 200,
// Content-Length 300000, 300000 bytes received, a 4 MiB limit and binary content gives Ok. The
// same reply with a length of 50000 gives Size.
ImageDownload checkFirmwareReply(const HttpResponse& r, qsizetype maxBytes) {
    ImageDownload d;
    d.status = r.status;
    d.received = std::max(r.received, r.body.size());
    const QByteArray length = r.header("Content-Length");
    bool numeric = false;
    const qlonglong announced = length.toLongLong(&numeric);
    // A missing or non-numeric Content-Length gives -1, which NoLength relies on.
    d.announced = numeric ? qsizetype(announced) : -1;
    if (r.error == HttpError::TooLarge) {
        d.check = ImageCheck::Size;
        // received becomes the announced length, so the message reports the full size instead of
        // the bytes read before the cut-off.
        if (d.announced >= 0) d.received = d.announced;
        return d;
    }
    if (r.error == HttpError::Cancelled) {
        d.check = ImageCheck::Cancelled;
        return d;
    }
    if (!r.ok()) {
        // A connection closed after a length was announced means the body came up short, so it is
        // reported as WrongLength, not NoReply.
        d.check = d.announced >= 0 && r.error == HttpError::Closed ? ImageCheck::WrongLength : ImageCheck::NoReply;
        d.why = r.why;
        return d;
    }
    const QByteArray type = r.header("Content-Type").toLower();
    if (r.status != 200)
        d.check = ImageCheck::NotOk;
    else if (d.announced < 0)
        d.check = ImageCheck::NoLength;
    else if (d.received != d.announced || r.body.size() != d.announced)
        d.check = ImageCheck::WrongLength;
    else if (r.body.size() < kMinFirmwareBytes || r.body.size() > maxBytes)
        d.check = ImageCheck::Size;
    else if (type.startsWith("text/") || type.contains("html") || looksLikeText(r.body))
        d.check = ImageCheck::Text;
    else {
        d.check = ImageCheck::Ok;
        d.image = r.body;
    }
    return d;
}

ImageDownload fetchFirmwareImage(const UpdateSettings& s, int language, const HttpTimeouts& t,
                                 std::function<bool()> keepWaiting) {
    return checkFirmwareReply(
        fetchFromUpdateServer(s, firmwareImagePath(language), false, t, true, std::move(keepWaiting)),
        s.maxFirmwareBytes);
}

// Each ImageCheck value has one message. Only NoReply carries the client's reason, and NotOk
// carries the status as "HTTP n".
QString imageProblemText(const ImageDownload& d, qsizetype maxBytes) {
    switch (d.check) {
    case ImageCheck::Ok: return {};
    case ImageCheck::Cancelled:
        return TTranslator::Get(1432);
    case ImageCheck::NoReply: return TTranslator::Get(1273).arg(d.why);
    case ImageCheck::NotOk: return TTranslator::Get(1273).arg(QStringLiteral("HTTP %1").arg(d.status));
    case ImageCheck::NoLength: return TTranslator::Get(1274);
    case ImageCheck::WrongLength: return TTranslator::Get(1279).arg(d.received).arg(d.announced);
    case ImageCheck::Size:
        // A reply cut off at the largest size taken is larger than what arrived of it.
        if (d.announced < 0 && d.received > maxBytes)
            return TTranslator::Get(1463).arg(maxBytes).arg(maxBytes);
        return TTranslator::Get(1275).arg(d.received).arg(maxBytes);
    case ImageCheck::Text: return TTranslator::Get(1276);
    }
    return {};
}

// toHex produces lower-case digits.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
