#include "displaylink/core/UpdateServer.h"

#include "base/core/IniFile.h"
#include "base/core/TextTable.h"
#include "displaylink/core/HttpRoutines.h"
#include "displaylink/core/ReplyLines.h"

#include <QCryptographicHash>

namespace {

// An image beyond this is no controller's firmware, whatever the settings file says.
constexpr qsizetype kLargestFirmwareSetting = qsizetype(64) * 1024 * 1024;

bool hostCharacters(const QByteArray& h) {
    for (char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return !h.isEmpty();
}

} // namespace

UpdateSettings readUpdateSettings(const IniFile& ini) {
    UpdateSettings s;
    const QString section = QString::fromLatin1(kUpdatesSection);
    const QByteArray host = ini.readString(section, QStringLiteral("Host"), {}).trimmed().toLatin1();
    if (hostCharacters(host)) s.host = host;
    const int port = ini.readInteger(section, QStringLiteral("Port"), s.port);
    if (port >= 1 && port <= 65535) s.port = port;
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

HttpResponse fetchFromUpdateServer(const UpdateSettings& s, const QByteArray& path, bool nul,
                                   const HttpTimeouts& t, bool wholeFile) {
    HttpRequest r;
    r.hostName = s.host;
    r.port = s.port;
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
        none.why = QStringLiteral("no update server is configured");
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

bool looksLikeText(QByteArrayView bytes) {
    QByteArrayView b = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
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

ImageDownload checkFirmwareReply(const HttpResponse& r, qsizetype maxBytes) {
    ImageDownload d;
    d.status = r.status;
    d.received = r.ok() ? r.received : r.body.size();
    const QByteArray length = r.header("Content-Length");
    bool numeric = false;
    const qlonglong announced = length.toLongLong(&numeric);
    d.announced = numeric ? qsizetype(announced) : -1;
    if (r.error == HttpError::TooLarge) {
        d.check = ImageCheck::Size;
        d.received = std::max(d.received, d.announced);
        return d;
    }
    if (!r.ok()) {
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

ImageDownload fetchFirmwareImage(const UpdateSettings& s, int language, const HttpTimeouts& t) {
    return checkFirmwareReply(fetchFromUpdateServer(s, firmwareImagePath(language), false, t, true),
                              s.maxFirmwareBytes);
}

QString imageProblemText(const ImageDownload& d, qsizetype maxBytes) {
    switch (d.check) {
    case ImageCheck::Ok: return {};
    case ImageCheck::NoReply: return TTranslator::Get(1273).arg(d.why);
    case ImageCheck::NotOk: return TTranslator::Get(1273).arg(QStringLiteral("HTTP %1").arg(d.status));
    case ImageCheck::NoLength: return TTranslator::Get(1274);
    case ImageCheck::WrongLength: return TTranslator::Get(1279).arg(d.received).arg(d.announced);
    case ImageCheck::Size: return TTranslator::Get(1275).arg(d.received).arg(maxBytes);
    case ImageCheck::Text: return TTranslator::Get(1276);
    }
    return {};
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
