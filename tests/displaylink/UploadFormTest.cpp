// The emulator's strict reading of an upload: what it stores, what it refuses and why.
#include "tools/emulator/UploadForm.h"
#include "displaylink/core/HttpRoutines.h"
#include "tools/emulator/ControllerEmulator.h"

#include <gtest/gtest.h>

namespace {

// Every body that body() builds is delimited by this boundary, and kType is the Content-Type that
// announces it.
const QByteArray kBoundary = "0A1B2C3D_Synapse_boundary";
const QByteArray kType = "multipart/form-data; boundary=" + kBoundary;

// Builds a single-part form whose field is named "File" and carries the given file name and data.
QByteArray body(const QByteArray& name, const QByteArray& data) {
    return multipartBody(kBoundary, "File", name, data);
}

// The data holds CR LF, "--" and the start of the boundary, and it must still come back whole. An
// empty file is accepted too. The second form quotes the boundary in the type and puts
// Content-Type after the disposition.
TEST(UploadForm, TakesOurBodyAndAnyBytesInTheFile) {
    const QByteArray data("\x00\r\n--0A1B2C3D\r\n\xff", 16); // a boundary's prefix is data
    const auto r = emu::parseUpload(kType, body("001.ANM", data));
    ASSERT_TRUE(r.file) << r.refusal.toStdString();
    EXPECT_EQ(r.file->name, "001.ANM");
    EXPECT_EQ(r.file->data, data);
    EXPECT_TRUE(emu::parseUpload(kType, body("spoty.inc", {})).file);
    // The form curl sends: its own boundary and line order, a quoted boundary.
    const QByteArray curl = "--------------------------d74496d66958873e\r\n"
                            "Content-Disposition: form-data; name=\"File\"; filename=\"001.jpg\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\nJPEG\r\n"
                            "--------------------------d74496d66958873e--\r\n";
    const auto c =
        emu::parseUpload("multipart/form-data; boundary=\"------------------------d74496d66958873e\"", curl);
    ASSERT_TRUE(c.file) << c.refusal.toStdString();
    EXPECT_EQ(c.file->data, "JPEG");
}

// Names of up to 64 bytes are accepted and 65 are refused. Refused names are the empty one, names
// with either slash, any "..", a tab, DEL or NUL. parseUpload applies the same rule to the
// filename in the form.
TEST(UploadForm, FileNamesThatAreNotAFlatNameAreRefused) {
    EXPECT_TRUE(emu::acceptableUploadName(QByteArray(64, 'a')));
    EXPECT_TRUE(emu::acceptableUploadName("257.PRG"));
    for (const QByteArray& name :
         {QByteArray(65, 'a'), QByteArray(), QByteArray("../001.PRG"), QByteArray("a/b"), QByteArray("a\\b"),
          QByteArray(".."), QByteArray("x..y"), QByteArray("a\tb"), QByteArray("a\x7f"),
          QByteArray("a\0b", 3)}) {
        EXPECT_FALSE(emu::acceptableUploadName(name)) << name.toStdString();
        // HttpPostFile refuses quotes and controls itself, so the body is made by hand.
        EXPECT_FALSE(emu::parseUpload(kType, body(name, "x")).file) << name.toStdString();
    }
}

// Each case breaks the accepted form in one way. Each must give no file and a non-empty reason.
TEST(UploadForm, BodiesOutOfTheFormAreRefused) {
    const QByteArray good = body("001.PRG", "PLAY\r\n");
    const QByteArray head = "--" + kBoundary + "\r\n";
    const QByteArray tail = "\r\n--" + kBoundary + "--\r\n";
    const QByteArray disposition = "content-disposition: form-data; name=\"File\"; filename=\"001.PRG\"\r\n";
    struct Case {
        const char* what;
        QByteArray type;
        QByteArray body;
    };
    const Case cases[] = {
        {"no boundary in the type", "multipart/form-data", good},
        {"not a form", "text/plain; boundary=" + kBoundary, good},
        {"another boundary", "multipart/form-data; boundary=X", good},
        {"bytes after the closing line", kType, good + "x"},
        {"no closing line", kType, good.chopped(4)},
        {"a preamble", kType, "x\r\n" + good},
        {"a second part", kType,
         head + disposition + "\r\nA" + "\r\n--" + kBoundary + "\r\n" + disposition + "\r\nB" + tail},
        {"no header end", kType, head + disposition + "PLAY" + tail},
        {"no disposition", kType, head + "Content-Type: Application/octet-stream\r\n\r\nPLAY" + tail},
        {"another field", kType, multipartBody(kBoundary, "Data", "001.PRG", "PLAY")},
        {"no file name", kType, head + "content-disposition: form-data; name=\"File\"\r\n\r\nPLAY" + tail},
        {"unquoted file name", kType,
         head + "content-disposition: form-data; name=\"File\"; filename=001.PRG\r\n\r\nP" + tail},
        {"two file names", kType,
         head + "content-disposition: form-data; name=\"File\"; filename=\"a\"; filename=\"b\"\r\n\r\nP" +
             tail},
        {"a header line without a name", kType, head + disposition + "garbage\r\n\r\nP" + tail},
        {"a lone line feed in the header", kType, head + disposition.chopped(2) + "\nX: y\r\n\r\nP" + tail},
    };
    // The untouched good body is accepted first, so each refusal below comes only from its one
    // change.
    EXPECT_TRUE(emu::parseUpload(kType, good).file);
    for (const Case& c : cases) {
        const auto r = emu::parseUpload(c.type, c.body);
        EXPECT_FALSE(r.file) << c.what;
        EXPECT_FALSE(r.refusal.isEmpty()) << c.what;
    }
}

// Accepted POSTs to /upload.cgi answer 200 and are logged in the order they arrive. A refused name
// answers 400 with a reason in the body and is not logged. A name that differs only in case
// replaces the stored file in its place and takes the new spelling.
TEST(UploadForm, TheEmulatorStoresAcceptedUploadsInOrderAndRefusesTheRest) {
    emu::ControllerEmulator e;
    ASSERT_TRUE(e.start());
    auto request = *displayRequest(
        {QString::fromLatin1(e.addressText()), QStringLiteral("admin"), QStringLiteral("secret")},
        "/upload.cgi", HttpTimeouts{2000, 5000});
    // Each call copies the base request and sets only the method, content type and body, so the
    // GET below still uses the unchanged request.
    const auto post = [&](const QByteArray& type, const QByteArray& b) {
        HttpRequest r = request;
        r.method = "POST";
        r.contentType = type;
        r.body = b;
        return sendRequest(r);
    };
    EXPECT_EQ(post(kType, body("002.PRG", "B")).status, 200);
    EXPECT_EQ(post(kType, body("001.PRG", "A")).status, 200);
    const HttpResponse bad = post(kType, body("../etc/x", "C"));
    EXPECT_EQ(bad.status, 400);
    EXPECT_TRUE(bad.body.contains("file name")) << bad.body.toStdString();
    EXPECT_EQ(post(kType, body("002.prg", "B2")).status, 200); // replaces 002.PRG in its place
    HttpRequest get = request;
    EXPECT_EQ(sendRequest(get).status, 400); // a GET is no upload

    const auto s = e.state();
    EXPECT_EQ(s.uploadLog, (QList<QByteArray>{"002.PRG", "001.PRG", "002.prg"}));
    ASSERT_EQ(s.files.size(), 2);
    EXPECT_EQ(s.files[0], (QPair<QByteArray, QByteArray>{"002.prg", "B2"}));
    EXPECT_EQ(s.files[1], (QPair<QByteArray, QByteArray>{"001.PRG", "A"}));
}

} // namespace
