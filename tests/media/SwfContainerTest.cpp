// The container: which files are movies, "CWS" inflated here, the header after the rectangle,
// damaged and cut-off bodies.
#include "media/core/SwfContainer.h"
#include "tests/media/SwfTestSupport.h"

#include "base/core/TextTable.h"

using namespace swftest;
using swfw::Movie;

namespace {

// Two frames: a red rectangle, then a green one.
Movie twoFrames() {
    // Shape 1 sits in the left half and shape 2 in the right, so each frame shows one colour and
    // black where the other was.
    Movie m = movie();
    m.add(swfw::rectShape(1, QRect(0, 0, 64, 32), swfw::solid(Qt::red)));
    m.add(swfw::rectShape(2, QRect(64, 0, 64, 32), swfw::solid(Qt::green)));
    m.add(swfw::place(1, 1)).frame();
    // The second frame takes away what sits at depth 1 before it places shape 2 at depth 2.
    m.add(swfw::removeObject2(1)).add(swfw::place(2, 2)).frame();
    return m;
}

// Sets Polish, since the refusals are compared with texts of the table.
class SwfContainer : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }
};

TEST_F(SwfContainer, StoredAndCompressedMoviesGiveTheSameFrames) {
    for (const QByteArray& file : {twoFrames().fws(), twoFrames().cws()}) {
        // Traces the three signature bytes, so a failure shows whether it was the stored or the
        // compressed file.
        SCOPED_TRACE(file.left(3).toStdString());
        FrameSourceResult r = open(file);
        ASSERT_TRUE(r.source);
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        EXPECT_EQ(r.source->frameCount(), 2);
        EXPECT_EQ(r.source->size(), QSize(128, 32));
        EXPECT_DOUBLE_EQ(r.source->frameRate(), 25);
        const QImage f0 = r.source->frame(0), f1 = r.source->frame(1);
        EXPECT_TRUE(showsAt(f0, 10, 10, Qt::red));
        EXPECT_TRUE(showsAt(f0, 100, 10, Qt::black));
        EXPECT_TRUE(showsAt(f1, 10, 10, Qt::black));
        EXPECT_TRUE(showsAt(f1, 100, 10, Qt::green));
    }
}

// The editor's header reader decides; what it refuses is text 7, never a silent nothing.
TEST_F(SwfContainer, FilesThatAreNotMoviesAreUnreadable) {
    QByteArray cws5 = twoFrames().cws();
    // Byte 3 is the version.
    cws5[3] = 5;
    QByteArray zws = twoFrames().cws();
    // Byte 0 is the first letter of the signature.
    zws[0] = 'Z';
    const QByteArray cases[] = {
        QByteArray(),
        twoFrames().fws().left(22), // 22 bytes are not enough
        QByteArray("GIF89a") + QByteArray(40, 'x'),
        cws5, // compression came with version 6
        zws,
        movie().fws(), // a movie that shows no frame
    };
    for (const QByteArray& file : cases) {
        FrameSourceResult r = open(file);
        EXPECT_FALSE(r.source);
        // Every case gives no source and text 7.
        EXPECT_EQ(r.message, TTranslator::Get(7));
    }
    TempDir dir;
    FrameSourceOptions o;
    o.display = QSize(128, 32);
    // A file that does not exist is refused with the same text 7.
    const FrameSourceResult missing = openSwfSource(dir.file("none.swf"), o);
    EXPECT_FALSE(missing.source);
    EXPECT_EQ(missing.message, TTranslator::Get(7));
}

TEST_F(SwfContainer, CompressedVersion6IsInflatedBeforeTheHeaderIsRead) {
    QByteArray cws6 = twoFrames().cws();
    cws6[3] = 6;
    FrameSourceResult r = open(cws6);
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), 2);
}

TEST_F(SwfContainer, ADamagedZlibStreamGivesTheInflatersError) {
    QByteArray file = twoFrames().cws();
    // Bytes 8 and 9 are the first two bytes of the zlib stream after the 8-byte file header:
    // 0x7800 is 30720, which 31 does not divide, so the check fails.
    file[8] = char(0x78);
    file[9] = char(0x00); // a header whose check bits fail
    FrameSourceResult r = open(file);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Nie potrafię rozpakować filmu Flash: "))) << r.message.toStdString();
    // The Polish prefix is followed by the inflater's own words.
    EXPECT_TRUE(r.message.contains(QStringLiteral("header check"))) << r.message.toStdString();
}

// A movie cut off in its second frame shows the first, and says so.
TEST_F(SwfContainer, ACutOffBodyKeepsTheWholeFrames) {
    Movie m = twoFrames();
    const QByteArray whole = m.fws();
    // The first tag of the second frame marks where that frame begins.
    const int secondFrameStarts = int(whole.indexOf(swfw::removeObject2(1)));
    ASSERT_GT(secondFrameStarts, 0);
    // The stored file is cut five bytes into the second frame, and the compressed one loses its
    // last twelve bytes.
    for (const QByteArray& cut : {whole.left(secondFrameStarts + 5), [&] {
             QByteArray c = m.cws();
             return c.left(c.size() - 12);
         }()}) {
        FrameSourceResult r = open(cut);
        ASSERT_TRUE(r.source);
        EXPECT_EQ(r.source->frameCount(), 1);
        EXPECT_TRUE(r.message.contains(QStringLiteral("niekompletny"))) << r.message.toStdString();
        EXPECT_TRUE(showsAt(r.source->frame(0), 10, 10, Qt::red));
    }
}

// Nbits = 15 takes 65 bits: the rate is in bytes 9 (fraction) and 10, the count in 11 and 12.
TEST_F(SwfContainer, A15BitRectangleMovesTheRateAndCount) {
    Movie m(128, 32, 10, 12.5);
    // The rectangle runs 0 to 2560 by 0 to 640, written with 15-bit fields.
    m.setStage(0, 2560, 0, 640, 15);
    m.add(swfw::setBackground(Qt::blue)).frame().frame().frame();
    const QByteArray body = m.body();
    // 5 + 4 x 15 = 65 bits fill bytes 0 to 8; the rate 12.5 is 128 / 256 in byte 9, then 12 in
    // byte 10.
    EXPECT_EQ(std::uint8_t(body[9]), 128); // 0.5
    EXPECT_EQ(std::uint8_t(body[10]), 12);
    EXPECT_EQ(std::uint8_t(body[11]), 3);
    const swf::MovieHeader h = swf::readMovieHeader(body);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.frame.xmax, 2560);
    EXPECT_EQ(h.frame.ymax, 640);
    EXPECT_DOUBLE_EQ(h.frameRate, 12.5);
    EXPECT_EQ(h.frameCount, 3);
    // 9 bytes of rectangle, 2 of rate and 2 of count.
    EXPECT_EQ(h.tagsOffset, 13u);
    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), 3);
    EXPECT_TRUE(showsAt(r.source->frame(2), 127, 31, Qt::blue));
}

TEST_F(SwfContainer, ABodyAboveTheBoundIsRefused) {
    swf::Limits small;
    small.maxBodyBytes = 64;
    Movie m = twoFrames();
    for (const QByteArray& file : {m.fws(), m.cws()}) {
        // With a 64-byte bound, both forms of the two-frame movie are refused.
        FrameSourceResult r = open(file, QSize(128, 32), small);
        EXPECT_FALSE(r.source);
        EXPECT_TRUE(r.message.contains(QStringLiteral("za duży"))) << r.message.toStdString();
    }
}

// Tags of no interest are stepped over by their length, short or long form alike.
TEST_F(SwfContainer, UnknownTagsAreSkippedByTheirLength) {
    Movie m = movie();
    // Codes 1000, 77 and 999 carry nothing to draw, so only the yellow rectangle shows.
    m.add(swfw::tag(1000, QByteArray(10, char(0xff))));
    m.add(swfw::tag(77, QByteArray(300, char(0x01)), true)); // metadata, long form
    m.add(swfw::rectShape(1, QRect(0, 0, 128, 32), swfw::solid(Qt::yellow)));
    m.add(swfw::tag(999, QByteArray(2, '\0'), true));
    m.add(swfw::place(1, 1)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 64, 16, Qt::yellow));
}

TEST(SwfTags, AReaderStopsAtATagThatRunsPastTheData) {
    // One byte short, the long tag claims 100 bytes but only 99 follow.
    QByteArray data = swfw::showFrame() + swfw::tag(2, QByteArray(100, 'x'), true);
    data.chop(1);
    swf::TagReader r(data);
    swf::Tag t;
    ASSERT_TRUE(r.next(t));
    EXPECT_EQ(t.code, 1);
    EXPECT_FALSE(r.next(t));
    // The whole show-frame tag (code 1) comes back first, then the reader stops and reports
    // truncation.
    EXPECT_TRUE(r.truncated());
}

} // namespace
