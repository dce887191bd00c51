// The maker's update server: where it is (the settings file's "Updates" section), its files,
// and the two fetches made from it. A version file is read by the reply rule of the display's
// commands; a firmware image is taken only whole and only when it looks like one, because it
// is flashed into the display's controller as it comes.
#pragma once

#include "displaylink/core/HttpClient.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class IniFile;

struct UpdateSettings {
    QByteArray host; // a name, an address or "[v6 address]"; empty: no server is usable
    int port = 80;
    qsizetype maxFirmwareBytes = qsizetype(4) * 1024 * 1024; // the largest image taken
    QString unusableHost; // the settings file's "Host" when it names no server we can use
};

inline constexpr auto kUpdatesSection = "Updates";
// The smallest image there is (a shorter reply is an error page or a cut download).
inline constexpr qsizetype kMinFirmwareBytes = 102400;

// The settings file's values where they are valid, the defaults elsewhere. "Host" may be a
// bare name or address, "host:port", or "http://host[:port][/]"; an IPv6 address goes in
// brackets. A port written there wins over "Port".
UpdateSettings readUpdateSettings(const IniFile& ini);

struct UpdateHost {
    QByteArray host;
    int port = 0; // 0: none was written
};
// One "Host" value; nothing when it cannot name a server.
std::optional<UpdateHost> parseUpdateHost(QStringView text);

inline constexpr char kFirmwareVersionFile[] = "/pelorit/firmwareLPC1769.txt";
inline constexpr char kSoftwareVersionFile[] = "/pelorit/software.txt";
// The image and the update page of the program's language (0 Polish, any other English).
QByteArray firmwareImagePath(int language);
QByteArray updatePagePath(int language);
// "http://host[:port]/pelorit/update_pl.html", for the browser.
QString updatePageAddress(const UpdateSettings& s, int language);

// A GET of path at the server; the version files are asked for with one NUL after the path.
// keepWaiting: as HttpRequest's (events and the operator's cancel while it waits).
HttpResponse fetchFromUpdateServer(const UpdateSettings& s, const QByteArray& path, bool nul,
                                   const HttpTimeouts& t, bool wholeFile = false,
                                   std::function<bool()> keepWaiting = {});

struct VersionFile {
    int version = 0; // in hundredths
    QString data;    // line 3, read and not used
};
// Line 2 as the version and line 3 as its text, when the file passes the reply rule (four
// lines, the fourth "OK") and line 2 is a whole number; *passed says whether the rule held.
std::optional<VersionFile> parseVersionFile(QByteArrayView body, bool* passed = nullptr);

enum class ImageCheck {
    Ok,
    NoReply,     // no complete HTTP reply (connection, time-out, a cut body)
    Cancelled,   // the operator stopped the download
    NotOk,       // a status other than 200
    NoLength,    // no Content-Length: nothing tells whether all of it came
    WrongLength, // more or fewer bytes than the length announced
    Size,        // shorter than kMinFirmwareBytes or longer than the settings allow
    Text,        // a text or HTML page, not an image
};

struct ImageDownload {
    ImageCheck check = ImageCheck::NoReply;
    QByteArray image; // only when check is Ok
    int status = 0;
    qsizetype received = 0;
    qsizetype announced = -1; // Content-Length, -1 when missing
    QString why;              // for NoReply: the client's reason
};

// Judges a reply as a firmware image.
ImageDownload checkFirmwareReply(const HttpResponse& r, qsizetype maxBytes);
ImageDownload fetchFirmwareImage(const UpdateSettings& s, int language, const HttpTimeouts& t,
                                 std::function<bool()> keepWaiting = {});

// The operator's reason for a refused image (text of the table).
QString imageProblemText(const ImageDownload& d, qsizetype maxBytes);

// True for bytes that read as text: a page starting with "<", or only printable characters.
bool looksLikeText(QByteArrayView bytes);

// The SHA-256 of bytes in lower-case hex, as checksum lists print it.
QString sha256Hex(const QByteArray& bytes);
