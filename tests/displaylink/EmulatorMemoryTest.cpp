// What the emulated controller keeps (its files and a bounded log, never every body it read)
// and the largest uploads it takes.
#include "displaylink/core/HttpRoutines.h"
#include "displaylink/core/ProjectUpload.h"
#include "tools/emulator/ControllerEmulator.h"

#include <gtest/gtest.h>

namespace {

// The emulator in this fixture is built with these same credentials, so every upload and read is
// authorized.
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "secret";

class EmulatorMemory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(emu.start()); }

    // Reports only whether the upload succeeded; the 60000 ms read time leaves room for
    // multi-megabyte bodies.
    bool put(const QString& name, const QByteArray& data) {
        return HTTP_put(data, QString::fromLatin1(emu.addressText()), name, QString::fromLatin1(kUser),
                        QString::fromLatin1(kPassword), HttpTimeouts{2000, 60000})
            .ok;
    }
    // Reads target through a display request; maxBody caps the reply and is page-sized by default,
    // so file reads must pass kMaxFileReply.
    HttpResponse get(const QByteArray& target, qsizetype maxBody = kMaxPageReply) {
        HttpRequest r = *displayRequest({QString::fromLatin1(emu.addressText()), QString::fromLatin1(kUser),
                                         QString::fromLatin1(kPassword)},
                                        target, HttpTimeouts{2000, 60000});
        r.maxReplyBody = maxBody;
        return HttpGetBinary(r);
    }

    emu::ControllerEmulator emu{kUser, kPassword};
};

TEST_F(EmulatorMemory, RepeatedSendsOfTheSameFilesKeepOnlyTheFiles) {
    // 4 MiB of a repeating 0 to 12 pattern, so a stored copy with a misplaced or lost chunk cannot
    // compare equal.
    QByteArray frames(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames.size(); ++i)
        frames[i] = char(i % 13);
    // Each send uses the same three names, so the emulator replaces its files rather than adding
    // new ones.
    const auto send = [&] {
        return put(QStringLiteral("001.PRG"), "PLAY\r\n") && put(QStringLiteral("001.ANM"), frames) &&
               put(QStringLiteral("002.PRG"), "ENDPROGRAM\r\n");
    };
    ASSERT_TRUE(send());
    // The bytes kept after one send are the baseline; later sends may add only log entries on top
    // of it.
    const qsizetype once = emu.keptBytes();
    // The file and a log entry of its start, not the body it came in beside it.
    EXPECT_LT(once, frames.size() + 4 * emu::kLoggedBodyBytes);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(send());
    // Each send adds three log entries of at most a cut body, nothing of the file again.
    EXPECT_LE(emu.keptBytes() - once, 5 * 3 * (emu::kLoggedBodyBytes + 1024));

    const auto log = emu.requests();
    // Six sends of three uploads each make 18 entries.
    ASSERT_EQ(log.size(), 18u);
    // The second-to-last entry is the last send's 001.ANM upload: its logged body is cut to
    // kLoggedBodyBytes, while bodySize keeps the full length, which is larger than the frames
    // because of the multipart wrapping.
    const emu::RecordedRequest& anm = log[log.size() - 2];
    EXPECT_EQ(anm.body.size(), emu::kLoggedBodyBytes);
    EXPECT_GT(anm.bodySize, frames.size());
    EXPECT_TRUE(anm.raw.startsWith("POST /upload.cgi HTTP/1.0\r\n"));
    // raw ends with the cut body, so the log keeps only the head of the request, not the whole
    // upload.
    EXPECT_TRUE(anm.raw.endsWith(anm.body));
    EXPECT_EQ(log.back().body.size(), log.back().bodySize); // a short body stays whole

    // The stored file goes back out whole.
    const auto files = emu.state().files;
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[1].second == frames);
    // The explicit length 9 keeps the trailing NUL that a plain literal would drop.
    const HttpResponse back = get(QByteArray("/001.ANM\0", 9), kMaxFileReply);
    ASSERT_TRUE(back.ok()) << back.why.toStdString();
    EXPECT_TRUE(back.body == frames);
}

TEST_F(EmulatorMemory, TheLogKeepsTheLastRequestsAndCountsThemAll) {
    // Twenty more requests than the log holds, so the first twenty drop out and the entries run
    // from status=20 to status=total-1.
    const std::size_t total = emu::kLoggedRequests + 20;
    for (std::size_t i = 0; i < total; ++i)
        ASSERT_TRUE(get("/ask.cgi?status=" + QByteArray::number(qulonglong(i))).ok()) << i;
    // The wait is on the count of all requests, dropped ones included, which the log's size alone
    // could never reach.
    EXPECT_TRUE(emu.waitForRequests(total, 1000));
    const auto log = emu.requests();
    ASSERT_EQ(log.size(), emu::kLoggedRequests);
    EXPECT_EQ(log.front().target, "/ask.cgi?status=20");
    EXPECT_EQ(log.back().target, "/ask.cgi?status=" + QByteArray::number(qulonglong(total - 1)));
    // After clearing, waiting for one request with no time allowed returns false.
    emu.clearRequests();
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_FALSE(emu.waitForRequests(1, 0));
}

// Sixty seconds of a 256 x 128 colour spot: the file a long spot sends.
TEST_F(EmulatorMemory, TakesASpotOfAMinuteAtTheLargestOfferedSize) {
    // 256 x 128 LEDs at 3 bytes each, 25 frames for each of 60 seconds: 98,304 bytes a frame,
    // 147,456,000 in all.
    const qsizetype size = qsizetype(256) * 128 * 3 * 25 * 60;
    QByteArray frames(size, '\x0c');
    // The last byte differs from the fill, so a copy that lost or shifted its end would not
    // compare equal.
    frames[size - 1] = '\x01';
    ASSERT_TRUE(put(QStringLiteral("001.ANM"), frames));
    const auto files = emu.state().files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].second.size(), size);
    EXPECT_TRUE(files[0].second == frames);
}

TEST_F(EmulatorMemory, RequestLimitIsASettingAndTakesAnyProjectFileByDefault) {
    // Checked at compile time, so the defaults cannot drift below a project's largest file.
    static_assert(emu::kMaxRequestBody >= emu::kLargestProjectFile + 1024,
                  "the largest file a project can send, in its form, is taken");
    static_assert(emu::kLargestProjectFile >= 0x7FFFFFFF, "a frame stream's size is a signed 32-bit field");

    // With a 1 MiB limit, the 512 KiB upload fits with its multipart wrapping; the 2 MiB one is
    // refused and stores nothing.
    emu.setMaxRequestBody(1024 * 1024);
    EXPECT_TRUE(put(QStringLiteral("001.ANM"), QByteArray(512 * 1024, '\x03')));
    EXPECT_FALSE(put(QStringLiteral("002.ANM"), QByteArray(2 * 1024 * 1024, '\x03')));
    const auto files = emu.state().files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].first, "001.ANM");
}

} // namespace
