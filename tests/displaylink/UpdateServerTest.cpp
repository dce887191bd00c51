// The update server's client against the update-server emulator: its settings, the requests as
// they go out, version files, and which downloads count as a firmware image.
#include "displaylink/core/UpdateServer.h"
#include "Languages/core/LanguageTables.h"
#include "base/core/IniFile.h"
#include "base/core/TextTable.h"
#include "tools/updateserver/UpdateServerEmulator.h"

#include <gtest/gtest.h>

namespace {

using K = upd::Fault::Kind;

// Each test starts the update-server emulator and points the settings at its address and port. The
// largest image is set to 300000 bytes, so the size cases below are measured against that limit.
class UpdateServerTest : public ::testing::Test {
protected:
    // Polish is selected once for the whole suite, and the expected texts are built with
    // TTranslator::Get in that same language.
    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }
    void SetUp() override {
        ASSERT_TRUE(server.start());
        settings.host = server.address();
        settings.port = server.port();
        settings.maxFirmwareBytes = 300000;
    }
    ImageDownload image(int language = 0) { return fetchFirmwareImage(settings, language, timeouts); }

    upd::UpdateServerEmulator server;
    UpdateSettings settings;
    HttpTimeouts timeouts{2000, 5000};
};

// An empty file gives no host, port 80 and 4194304 bytes. The host is trimmed of spaces. Values
// that cannot be used fall back to the defaults rather than being clamped: port 70000 gives 80 and
// a limit of 1000 gives 4194304.
TEST(UpdateSettingsTest, ReadFromTheSettingsFileWithSoundDefaults) {
    const UpdateSettings none = readUpdateSettings(IniFile());
    EXPECT_TRUE(none.host.isEmpty());
    EXPECT_EQ(none.port, 80);
    EXPECT_EQ(none.maxFirmwareBytes, 4 * 1024 * 1024);

    IniFile ini;
    ini.writeString(QStringLiteral("Updates"), QStringLiteral("Host"), QStringLiteral(" updates.example.net "));
    ini.writeInteger(QStringLiteral("Updates"), QStringLiteral("Port"), 8080);
    ini.writeInteger(QStringLiteral("Updates"), QStringLiteral("MaxFirmwareSize"), 200000);
    const UpdateSettings s = readUpdateSettings(ini);
    EXPECT_EQ(s.host, "updates.example.net");
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.maxFirmwareBytes, 200000);

    IniFile bad;
    bad.writeString(QStringLiteral("Updates"), QStringLiteral("Host"), QStringLiteral("evil host/x"));
    bad.writeInteger(QStringLiteral("Updates"), QStringLiteral("Port"), 70000);
    bad.writeInteger(QStringLiteral("Updates"), QStringLiteral("MaxFirmwareSize"), 1000);
    const UpdateSettings b = readUpdateSettings(bad);
    EXPECT_TRUE(b.host.isEmpty());
    EXPECT_EQ(b.port, 80);
    EXPECT_EQ(b.maxFirmwareBytes, 4 * 1024 * 1024);
}

// "Host" written as people write a server's address.
TEST(UpdateSettingsTest, HostFormsThatNameAServerAndThoseThatDoNot) {
    // A port inside the Host text overrides "Port". An http scheme in any case and one trailing
    // slash are accepted, and IPv6 keeps its brackets. Https, a path, a space, a port out of range
    // or missing, and a bracket that is not IPv6 all leave no host, leave port 8081, and put the
    // text in unusableHost.
    const struct {
        const char* text;
        const char* host; // nullptr: not usable
        int port;         // what the settings end with ("Port" is 8081)
    } cases[] = {
        {"updates.example.net", "updates.example.net", 8081},
        {"updates.example.net:8080", "updates.example.net", 8080},
        {"http://updates.example.net", "updates.example.net", 8081},
        {"HTTP://updates.example.net:81/", "updates.example.net", 81},
        {"updates.example.net/", "updates.example.net", 8081},
        {"192.168.1.20:8000", "192.168.1.20", 8000},
        {"[::1]", "[::1]", 8081},
        {"[::1]:8080", "[::1]", 8080},
        {"http://[fe80::1:2]/", "[fe80::1:2]", 8081},
        {"https://updates.example.net", nullptr, 8081},
        {"updates.example.net/pelorit/", nullptr, 8081},
        {"evil host", nullptr, 8081},
        {"updates.example.net:0", nullptr, 8081},
        {"updates.example.net:70000", nullptr, 8081},
        {"updates.example.net:", nullptr, 8081},
        {"[::1", nullptr, 8081},
        {"[host]", nullptr, 8081},
        {"http://", nullptr, 8081},
        {":8080", nullptr, 8081},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.writeString(QStringLiteral("Updates"), QStringLiteral("Host"), QString::fromLatin1(c.text));
        ini.writeInteger(QStringLiteral("Updates"), QStringLiteral("Port"), 8081);
        const UpdateSettings s = readUpdateSettings(ini);
        EXPECT_EQ(s.host, QByteArray(c.host ? c.host : "")) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.unusableHost, c.host ? QString() : QString::fromLatin1(c.text)) << c.text;
    }
    // When Host is missing altogether, nothing is reported as unusable.
    EXPECT_TRUE(readUpdateSettings(IniFile()).unusableHost.isEmpty());
}

// Language 0 gets the Polish file and page; languages 1 to 5 get the English ones. The address
// leaves out the default port but writes 8080.
TEST(UpdateSettingsTest, PathsFollowTheLanguage) {
    EXPECT_EQ(firmwareImagePath(0), "/pelorit/rivudare.pl.bin");
    EXPECT_EQ(updatePagePath(0), "/pelorit/update_pl.html");
    for (int language : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(firmwareImagePath(language), "/pelorit/rivudare.en.bin");
        EXPECT_EQ(updatePagePath(language), "/pelorit/update.html");
    }
    UpdateSettings s;
    s.host = "updates.example.net";
    EXPECT_EQ(updatePageAddress(s, 0), QStringLiteral("http://updates.example.net/pelorit/update_pl.html"));
    s.port = 8080;
    EXPECT_EQ(updatePageAddress(s, 1), QStringLiteral("http://updates.example.net:8080/pelorit/update.html"));
}

// A reply is accepted only with its first line, a whole-number version, a data line and an
// upper-case "OK"; lines after "OK" are ignored. passed tells whether the reply was whole, apart
// from whether it parsed: "1.05" is whole but gives no version.
TEST(VersionFileTest, OnlyAWholeReplyWithAWholeNumberCounts) {
    bool passed = false;
    const auto v = parseVersionFile("Pelorit\r\n105\r\nLPC\r\nOK\r\nmore\r\n", &passed);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->version, 105);
    EXPECT_EQ(v->data, QStringLiteral("LPC"));
    EXPECT_TRUE(passed);

    EXPECT_FALSE(parseVersionFile("Pelorit\r\n1.05\r\nLPC\r\nOK\r\n", &passed));
    EXPECT_TRUE(passed); // whole, but no version to compare
    for (const char* body : {"Pelorit\r\n105\r\nOK\r\n", "Pelorit\r\n105\r\nLPC\r\nok\r\n", "", "<html>404</html>"}) {
        EXPECT_FALSE(parseVersionFile(body, &passed)) << body;
        EXPECT_FALSE(passed) << body;
    }
}

// The target is the 28-byte path followed by a NUL byte, and the raw request line carries that NUL
// before " HTTP/1.0". The request has no Authorization header, and its Host header names the
// address and port.
TEST_F(UpdateServerTest, VersionFilesGoOutWithTheirNulAndNoCredentials) {
    server.setVersions(106, 104);
    const HttpResponse r = fetchFromUpdateServer(settings, kFirmwareVersionFile, true, timeouts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(parseVersionFile(r.body)->version, 106);
    const auto req = server.requests().back();
    EXPECT_EQ(req.target, QByteArray("/pelorit/firmwareLPC1769.txt", 28) + '\0');
    EXPECT_TRUE(req.raw.startsWith(QByteArray("GET /pelorit/firmwareLPC1769.txt") + '\0' + " HTTP/1.0\r\n"));
    EXPECT_FALSE(req.raw.contains("Authorization"));
    EXPECT_TRUE(req.raw.contains("\r\nHost: " + server.address() + ':' + QByteArray::number(server.port()) + "\r\n"));
}

// An image of 150000 bytes, within the limit, is returned byte for byte. Language 3 asks for the
// English image.
TEST_F(UpdateServerTest, AWholeImageIsTakenAndAskedForWithoutNul) {
    const QByteArray img = upd::madeUpImage(150000);
    server.setImages(img);
    const ImageDownload d = image();
    EXPECT_EQ(d.check, ImageCheck::Ok);
    EXPECT_EQ(d.image, img);
    EXPECT_EQ(server.requests().back().target, "/pelorit/rivudare.pl.bin");
    image(3);
    EXPECT_EQ(server.requests().back().target, "/pelorit/rivudare.en.bin");
}

// Accepted sizes run from 102400 up to the 300000 limit, both ends included. A refused image comes
// back empty, but received still reports every byte that arrived.
TEST_F(UpdateServerTest, ImageSizeBounds) {
    struct {
        qsizetype size;
        ImageCheck check;
    } cases[] = {{102399, ImageCheck::Size}, {102400, ImageCheck::Ok}, {300000, ImageCheck::Ok},
                 {300001, ImageCheck::Size}, {0, ImageCheck::Size},     {2000000, ImageCheck::Size}};
    for (const auto& c : cases) {
        server.setImages(upd::madeUpImage(c.size));
        const ImageDownload d = image();
        EXPECT_EQ(d.check, c.check) << c.size;
        if (c.check != ImageCheck::Ok) {
            EXPECT_TRUE(d.image.isEmpty());
            EXPECT_EQ(d.received, c.size);
        }
    }
    EXPECT_EQ(imageProblemText(ImageDownload{ImageCheck::Size, {}, 200, 99, 99, {}}, 300000),
              TTranslator::Get(1275).arg(99).arg(300000));
}

// Each fault is injected on the Polish image path: an HTML or text body of image size, a length
// that does not match the bytes sent, no length at all, a 404 or 500 status, and a close with no
// reply. Every one leaves the image empty and produces a problem text. A removed file counts as
// NotOk.
TEST_F(UpdateServerTest, PagesCutsAndLiesAreRefused) {
    server.setImages(upd::madeUpImage(150000));
    struct {
        upd::Fault fault;
        ImageCheck check;
    } cases[] = {
        {upd::Fault::of(K::AsHtml), ImageCheck::Text},
        {upd::Fault::body(QByteArray(150000, 'a')), ImageCheck::Text},
        {upd::Fault::body("<!DOCTYPE html><html>" + QByteArray(150000, ' ') + "</html>"), ImageCheck::Text},
        {upd::Fault::of(K::LengthShort), ImageCheck::WrongLength},
        {upd::Fault::of(K::LengthLong), ImageCheck::WrongLength},
        {upd::Fault::of(K::NoLength), ImageCheck::NoLength},
        {upd::Fault::of(K::NotFound), ImageCheck::NotOk},
        {upd::Fault::of(K::ServerError), ImageCheck::NotOk},
        {upd::Fault::of(K::Close), ImageCheck::NoReply},
    };
    for (const auto& c : cases) {
        server.injectFault("/pelorit/rivudare.pl.bin", c.fault);
        const ImageDownload d = image();
        EXPECT_EQ(d.check, c.check) << int(c.fault.kind);
        EXPECT_TRUE(d.image.isEmpty());
        EXPECT_FALSE(imageProblemText(d, settings.maxFirmwareBytes).isEmpty());
    }
    server.removeFile("/pelorit/rivudare.pl.bin");
    EXPECT_EQ(image().check, ImageCheck::NotOk);
}

// A reply without a length is read to the close and cut at the largest image: it is said to be
// larger than that, not the nothing that was kept of it.
TEST_F(UpdateServerTest, ALargeImageWithoutALengthIsSaidToBeLarger) {
    // The 5 MiB body with no length is read until it is cut at 300000 bytes. received goes past
    // the limit, and the text names the limit twice instead of the 0 bytes that were kept.
    server.setImages(upd::madeUpImage(5 * 1024 * 1024));
    server.injectFault("/pelorit/rivudare.pl.bin", upd::Fault::of(K::NoLength));
    const ImageDownload d = image();
    EXPECT_EQ(d.check, ImageCheck::Size);
    EXPECT_GT(d.received, settings.maxFirmwareBytes);
    EXPECT_EQ(imageProblemText(d, settings.maxFirmwareBytes),
              TTranslator::Get(1463).arg(settings.maxFirmwareBytes).arg(settings.maxFirmwareBytes));
    EXPECT_FALSE(imageProblemText(d, settings.maxFirmwareBytes).contains(QStringLiteral(" 0 ")));
}

// The exchange may last as long as the length the server announced needs, not as long as the
// largest image the settings allow would (64 MB: over a quarter of an hour).
TEST_F(UpdateServerTest, TheImagesDeadlineFollowsTheAnnouncedLength) {
    // The limit is raised to 64 MiB, while the server announces 140000 bytes and sends them
    // slowly. With a third timeout of 200, the exchange ends as TooSlow before all 140000 bytes
    // have come.
    settings.maxFirmwareBytes = 64 * 1024 * 1024;
    server.setImages(upd::madeUpImage(140000));
    server.injectFault("/pelorit/rivudare.pl.bin", upd::Fault::trickle(1));
    const ImageDownload d = fetchFirmwareImage(settings, 0, HttpTimeouts{2000, 5000, 200});
    EXPECT_EQ(d.check, ImageCheck::NoReply);
    EXPECT_EQ(d.why, reasonText(HttpReason::TooSlow, LinkPeer::UpdateServer));
    EXPECT_LT(d.received, 140000);
}

// A failure names the update server.
TEST_F(UpdateServerTest, ReasonsNameTheUpdateServer) {
    // A close with no answer gives ClosedWithoutReply. The why text is a translated sentence that
    // has the update server's translated name filled in.
    server.injectFault(kSoftwareVersionFile, upd::Fault::of(K::Close));
    const HttpResponse r = fetchFromUpdateServer(settings, kSoftwareVersionFile, true, timeouts);
    EXPECT_EQ(r.cause, HttpReason::ClosedWithoutReply);
    EXPECT_EQ(r.why, TTranslator::Get(1420).arg(TTranslator::Get(1411)));
    registerLanguageTables();
    TTranslator::InitializeLanguage(Angielski);
    EXPECT_EQ(reasonText(r.cause, LinkPeer::UpdateServer),
              QStringLiteral("the update server closed the connection without an answer"));
    // The peer argument decides whether the text names the update server or the display. sentence
    // capitalises the text and adds a full stop.
    EXPECT_EQ(sentence(reasonText(r.cause, LinkPeer::Display)),
              QStringLiteral("The display closed the connection without an answer."));
    // Polish is set again because the suite selects it only once, and later tests compare against
    // Polish texts.
    TTranslator::InitializeLanguage(Polski);
}

// With no host, the fetches fail and the emulator logs no request at all.
TEST_F(UpdateServerTest, NoServerConfiguredAsksNothing) {
    settings.host.clear();
    EXPECT_EQ(image().check, ImageCheck::NoReply);
    EXPECT_FALSE(fetchFromUpdateServer(settings, kSoftwareVersionFile, true, timeouts).ok());
    EXPECT_TRUE(server.requests().empty());
}

// A NUL byte makes data not text, while leading whitespace before HTML, or a UTF-8 byte-order mark
// before words, still counts as text. sha256Hex gives the standard SHA-256 of "abc" in lower-case
// hex.
TEST(ImageTextTest, BinaryIsNotTextAndTheHashIsTheStandardOne) {
    EXPECT_FALSE(looksLikeText(upd::madeUpImage(4096)));
    EXPECT_TRUE(looksLikeText("  \r\n<html>"));
    EXPECT_TRUE(looksLikeText("\xef\xbb\xbfplain words\r\n"));
    EXPECT_FALSE(looksLikeText(QByteArray("abc\0def", 7)));
    EXPECT_EQ(sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
