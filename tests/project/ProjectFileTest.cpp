/*
 * Saves projects with SaveProject and opens them with LoadProject, then looks inside the ZIP
 * archive that is written. The archive holds one entry named after the file, whose body is a
 * 440-byte header, 256 rows of 1192 bytes, the rows' lines and then their frame streams. Damaged,
 * oversized and mislabelled files are built by patching bodies or archive headers at fixed ZIP
 * offsets. Each must be refused with one recorded message while the project in memory stays as its
 * Snapshot holds it. Lower-level tests call prepareBody, writeBody and readProjectArchive directly
 * to compare thread counts, measure peak memory and check line bounds. PacedStatus records when
 * events are let through.
 */
#include "tests/project/ProjectFileFixture.h"

#include "project/core/ProjectArchive.h"
#include "tests/support/FileSizeLimit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace projecttest;
namespace lr = layout::row;
namespace lh = layout::header;

TEST_F(ProjectFileTest, NewTextSpotSavesHeaderRowsAndItsLines) {
    MainState st;
    TabPRG_AllClear(st, stText, QStringLiteral("1 spot z tekstem"));
    st.InfoHeader.LedType = ltRG64;
    // These are set so the test can show that the header stores them empty.
    st.UserName = QStringLiteral("admin");
    st.Password = QStringLiteral("secret");
    st.MainPath = QStringLiteral("/home/operator");
    const QString path = dir.file("Reklama.led");

    const tTabPRG& spot = st.Schedule.TabPRG[0];
    ASSERT_EQ(spot.list.size(), 5);
    // Lines are counted in code page 1250 bytes, the form the body holds them in.
    qsizetype lines = 0;
    for (const QString& l : spot.list + spot.view)
        lines += cp1250::encode(l).size();
    const qint64 written = save(st, path);
    // 440 + 256 × 1192 = 305,592 bytes come before the lines, and a new text spot adds no frames.
    EXPECT_EQ(written, 440 + 256 * 1192 + lines);
    EXPECT_TRUE(q.asked().empty());

    const QByteArray archive = readAll(path);
    // A ZIP local header is 30 bytes and is followed by the entry name.
    EXPECT_EQ(archive.mid(30, 11), QByteArray("Reklama.led")); // the entry is named after the file
    const QByteArray body = bodyOf(archive);
    ASSERT_EQ(body.size(), written);
    bytes::ByteReader r(body);
    EXPECT_EQ(r.i32At(lh::Version), 104);
    EXPECT_EQ(r.i32At(lh::LedX), 128);
    EXPECT_EQ(r.u8At(lh::LedType), ltRG64); // the header's own colour depth
    EXPECT_EQ(r.u8At(lh::UserName), 0);
    EXPECT_EQ(r.u8At(lh::Password), 0);
    EXPECT_EQ(r.u8At(lh::MainPath), 0);
    EXPECT_EQ(r.i32At(lh::SpotCount), 1);
    EXPECT_EQ(r.i32At(lh::TabDirCount), 1);

    const std::size_t row0 = layout::kRowsOffset;
    // A length byte, 0x10 = 16, comes before the 16 characters of the name.
    EXPECT_EQ(body.mid(qsizetype(row0 + lr::pname), 17), QByteArray("\x10"
                                                                    "1 spot z tekstem"));
    EXPECT_EQ(r.u8At(row0 + lr::SpotType), 200);
    EXPECT_EQ(r.u8At(row0 + lr::PlayAnim), 1);
    // Five lines are recorded, so the sixth length slot is 0.
    EXPECT_EQ(r.i32At(row0 + lr::size_list), 4); // "PLAY"
    EXPECT_EQ(r.i32At(row0 + lr::size_list + 4 * 5), 0);
    EXPECT_EQ(r.i32At(row0 + lr::size_anim), 0);
    // The flag is set, and the width is the 128 that MainState had, since the test never set LedX.
    EXPECT_EQ(r.u8At(row0 + lr::pLEDXY), 1);
    EXPECT_EQ(r.i32At(row0 + lr::pLEDXY + 4), 128);
    EXPECT_EQ(r.u8At(row0 + layout::kRowSize + lr::PlayAnim), 0); // row 1 is empty
    EXPECT_EQ(body.mid(qsizetype(layout::kLinesOffset), 8), QByteArray("PLAYNAME"));
    // The schedule keeps the lengths as saved.
    EXPECT_EQ(st.Schedule.TabPRG[0].size_list[0], 4);
}

TEST_F(ProjectFileTest, EverySpotTypeAndColourDepthRoundTrips) {
    // Each colour depth is saved, loaded into a fresh state and compared on all 256 rows,
    // including row 10 past the count.
    for (TLedType type : {ltRGB4096, ltRG64, ltR8}) {
        SCOPED_TRACE(int(type));
        MainState st;
        fillProject(st, type);
        const QString path = dir.file(QStringLiteral("p%1.led").arg(int(type)));
        const qint64 written = save(st, path);
        ASSERT_GT(written, 0);

        MainState back;
        back.Password = QStringLiteral("kept");
        ASSERT_EQ(load(back, path), written);
        EXPECT_TRUE(q.asked().empty());
        EXPECT_EQ(back.Schedule.TabPRG_Count, 4);
        EXPECT_EQ(back.LedX, 64);
        EXPECT_EQ(back.LedY, 16);
        EXPECT_EQ(back.VersionLed, 213);
        EXPECT_EQ(back.CPU_LED, QStringLiteral("AVR32"));
        EXPECT_EQ(back.LEDIP, st.LEDIP);
        EXPECT_EQ(back.LEDIPStr, st.LEDIPStr);
        EXPECT_EQ(back.InfoHeader.LedType, type);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(back.Schedule.TabPRG[i], st.Schedule.TabPRG[i]) << "row " << i;
        const tTabPRG& anim = back.Schedule.TabPRG[2];
        EXPECT_EQ(anim.anim.width, 64);
        EXPECT_EQ(anim.anim.type, type);
        // framesFor added 17 bytes after five full 64 × 16 × 3 frames, and the partial frame is
        // not counted.
        EXPECT_EQ(anim.anim.frameCount(), 5);

        // Unchanged, it saves to the same bytes.
        ASSERT_EQ(save(back, dir.file("again.led")), written);
        QByteArray first = readAll(path), second = readAll(dir.file("again.led"));
        // Only the entry names differ ("p0.led" and "again.led").
        EXPECT_EQ(bodyOf(first), bodyOf(second));
        // Overwriting the same path gives the same archive because options() fixes the time stamp.
        ASSERT_EQ(save(back, path), written);
        EXPECT_EQ(readAll(path), first);
    }
}

// A body of many compression blocks: the same file on any number of threads, and the same
// file again once it has been opened.
TEST_F(ProjectFileTest, SavesTheSameBytesOnAnyNumberOfThreads) {
    MainState st;
    fillProject(st, ltRGB4096);
    // 300 frames that compress and 200 of noise that do not make the body span more than four
    // deflate blocks.
    st.Schedule.TabPRG[1].anim = framesFor(st, 300, 5);
    st.Schedule.TabPRG[2].anim = noiseFor(st, 200);
    const QString path = dir.file("Watki.led");
    const qint64 written = save(st, path);
    ASSERT_GT(written, qint64(4 * ziparc::kDeflateBlock));
    const QByteArray file = readAll(path);

    // The stored rows are copied to the heap and prepared once, then written with 1, 2, 3 and 8
    // threads. Each result must equal the file byte for byte.
    auto rows = std::make_unique<StoredRows>();
    std::copy_n(st.Schedule.TabPRG.begin(), layout::kStoredRows, rows->begin());
    const PreparedBody body = prepareBody(st.InfoHeader, *rows);
    for (const int threads : {1, 2, 3, 8}) {
        MemorySink sink;
        ziparc::Writer w(sink, threads);
        ASSERT_TRUE(w.begin("Watki.led", std::uint32_t(body.size), kStamp) && writeBody(w, body, *rows, status) &&
                    w.finish());
        EXPECT_TRUE(sink.bytes() == file) << threads << " threads";
    }

    MainState back;
    ASSERT_EQ(load(back, path), written);
    // A project read back writes the very file it came from.
    ASSERT_EQ(save(back, path), written);
    EXPECT_TRUE(readAll(path) == file);
}

TEST_F(ProjectFileTest, EmptyLinesAreNotRestored) {
    MainState st;
    fillProject(st, ltRGB4096);
    // The empty middle line is gone once the project is loaded back.
    st.Schedule.TabPRG[1].list = QStringList{QStringLiteral("PLAY"), QString(), QStringLiteral("SIZE=0")};
    const QString path = dir.file("e.led");
    ASSERT_GT(save(st, path), 0);
    MainState back;
    ASSERT_GT(load(back, path), 0);
    EXPECT_EQ(back.Schedule.TabPRG[1].list, (QStringList{QStringLiteral("PLAY"), QStringLiteral("SIZE=0")}));
}

TEST_F(ProjectFileTest, StatusBarFollowsTheStreamsAndEndsIdle) {
    MainState st;
    fillProject(st, ltRGB4096);
    const QString path = dir.file("s.led");
    ASSERT_GT(save(st, path), 0);
    EXPECT_TRUE(status.items.contains(u8("1 Reklama żółta")));
    EXPECT_TRUE(status.items.contains(QStringLiteral("-"))); // the parameter spot has no frames
    // During the save progress reached 100; afterwards it is back at 0 with the item reset.
    EXPECT_EQ(status.maxProgress, 100);
    EXPECT_EQ(status.progress, 0);
    EXPECT_EQ(status.item, QStringLiteral("-"));

    MainState back;
    // A fresh recorder keeps only the load's calls.
    status = RecordingStatus();
    ASSERT_GT(load(back, path), 0);
    EXPECT_TRUE(status.items.contains(QStringLiteral("3 Animacja")));
    EXPECT_EQ(status.activity, QStringLiteral("-"));
    EXPECT_EQ(status.progress, 0);
}

TEST_F(ProjectFileTest, AskedWhenConnectedFramesAreMissing) {
    MainState st;
    fillProject(st, ltRGB4096);
    // Online, a spot with no frames makes the save ask first, so row 1 loses its stream.
    st.LEDOnline = true;
    st.Schedule.TabPRG[1].anim = FrameStream{};
    const QString path = dir.file("m.led");

    q.answerMessage(ask::No);
    // Answering No saves 0 bytes and creates no file.
    EXPECT_EQ(save(st, path), 0);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(608));
    EXPECT_EQ(q.asked()[0].caption, TTranslator::Get(132));
    EXPECT_EQ(q.asked()[0].message.buttons, ask::Buttons::YesNo);
    EXPECT_FALSE(QFile::exists(path));

    q.answerMessage(ask::Yes);
    EXPECT_GT(save(st, path), 0);
    EXPECT_TRUE(QFile::exists(path));

    // Offline, nothing is asked: the frames were never there to fetch.
    st.LEDOnline = false;
    q.clear();
    EXPECT_GT(save(st, path), 0);
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(ProjectFileTest, FailedWriteKeepsThePreviousFile) {
    MainState st;
    fillProject(st, ltRGB4096);
    const QString path = dir.file("keep.led");
    ASSERT_GT(save(st, path), 0);
    const QByteArray before = readAll(path);

    // Ten frames of noise do not compress, so the archive grows past the 8192 given to
    // FileSizeLimit and the write fails.
    st.Schedule.TabPRG[0].anim = noiseFor(st, 10);
    {
        FileSizeLimit limit(8192);
        EXPECT_EQ(save(st, path), 0);
    }
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_TRUE(q.asked()[0].text.startsWith(TTranslator::Get(1240))) << q.asked()[0].text.toStdString();
    EXPECT_EQ(readAll(path), before);
    // No other file is left beside it in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.led")});
    EXPECT_EQ(status.item, QStringLiteral("-"));

    q.clear();
    // A folder that does not exist fails with the same message head.
    EXPECT_EQ(save(st, dir.file("no/such/folder/x.led")), 0);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_TRUE(q.asked()[0].text.startsWith(TTranslator::Get(1240)));
}

TEST_F(ProjectFileTest, WriterRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(MainState&, ProjectFileOptions&)> make;
        QString text;
    };
    // Each case changes a fresh project or its options. The save must refuse with one message
    // naming the problem and create no file.
    const Case cases[] = {
        {"33 script lines",
         [](MainState& s, ProjectFileOptions&) {
             // Lines are added to the animation spot's script until the row cannot record them,
             // and the message names that spot.
             for (int i = 0; i < 28; ++i)
                 s.Schedule.TabPRG[2].list << QStringLiteral("NONE");
         },
         TTranslator::Get(1241) + QStringLiteral(": 3 Animacja")},
        {"33 report lines, past the count",
         [](MainState& s, ProjectFileOptions&) {
             // Row 10 lies past the count, yet its report lines are still checked.
             s.Schedule.TabPRG[10].view = QStringList(33, QStringLiteral("x"));
         },
         TTranslator::Get(1241) + QStringLiteral(": left over")},
        {"a stream too big", [](MainState&, ProjectFileOptions& o) { o.limits.maxStream = 5000; },
         TTranslator::Get(1242) + u8(": 1 Reklama żółta")},
        {"a body too big", [](MainState&, ProjectFileOptions& o) { o.limits.maxBody = 320000; },
         TTranslator::Get(1243)},
    };
    for (const Case& c : cases) {
        MainState st;
        fillProject(st, ltRGB4096);
        ProjectFileOptions o = options();
        c.make(st, o);
        q.clear();
        const QString path = dir.file("big.led");
        EXPECT_EQ(SaveProject(st, path, q, status, o), 0) << c.what;
        ASSERT_EQ(q.asked().size(), 1u) << c.what;
        EXPECT_EQ(q.asked()[0].text.toStdString(), c.text.toStdString()) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}

TEST_F(ProjectFileTest, OnlyFilesBeginningWithPKAreTried) {
    const QString zip = dir.file("a.led"), text = dir.file("b.led"), empty = dir.file("c.led");
    // These four bytes are the ZIP local-header signature, and the check passes on them alone.
    writeAll(zip, "PK\x03\x04");
    writeAll(text, "hello");
    writeAll(empty, "");
    EXPECT_TRUE(TestFileLoadProject(zip, q));
    EXPECT_TRUE(q.asked().empty());
    for (const QString& f : {text, empty}) {
        q.clear();
        EXPECT_FALSE(TestFileLoadProject(f, q));
        ASSERT_EQ(q.asked().size(), 1u);
        EXPECT_EQ(q.asked()[0].text, TTranslator::Get(609));
    }
    q.clear();
    // A missing file gets its own message text.
    EXPECT_FALSE(TestFileLoadProject(dir.file("missing.led"), q));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_TRUE(q.asked()[0].text.startsWith(TTranslator::Get(1244)));
}

// Each damaged file is refused with its text, and the project in memory stays as it was.
TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndChangeNothing) {
    MainState source;
    fillProject(source, ltRG64);
    const QString goodPath = dir.file("good.led");
    ASSERT_GT(save(source, goodPath), 0);
    const QByteArray archive = readAll(goodPath);
    const QByteArray body = bodyOf(archive);
    ASSERT_FALSE(body.isEmpty());
    // These are the body offsets of rows 0 and 3.
    const std::size_t row0 = layout::kRowsOffset, row3 = row0 + 3 * layout::kRowSize;
    // The streams come last, so the body size less the four frame streams is where they begin.
    const qsizetype streams = body.size() - source.Schedule.TabPRG[0].anim.bytes.size() -
                              source.Schedule.TabPRG[1].anim.bytes.size() -
                              source.Schedule.TabPRG[2].anim.bytes.size() -
                              source.Schedule.TabPRG[10].anim.bytes.size();
    // The compressed size is at offset 18 of the local header. With the 8-byte name good.led, the
    // data starts at 30 + 8.
    const qsizetype compressed = bytes::ByteReader(archive).u32At(18);

    // Patches a copy of the body and archives it anew, so the CRC is right and only the field
    // check can refuse it.
    const auto field = [&](std::function<void(bytes::ByteWriter&)> f) {
        QByteArray b = body;
        bytes::ByteWriter w(b);
        f(w);
        return archiveOf("t.led", b);
    };
    const QString refused = TTranslator::Get(610);
    const QString crc = crcErrorText(QStringLiteral("t.led"));
    // Every refusal keeps its line and says below it what was wrong.
    const auto because = [&](const QString& detail) { return refused + QStringLiteral(":\r\n") + detail; };
    const auto inHeader = [&](const char* field, const QString& value) {
        return because(TTranslator::Get(1212).arg(QLatin1String(field), value));
    };
    // Rows in messages count from 1, so row 0 is named 1 and row 3 is named 4.
    const auto inRow = [&](int row, const char* field, const QString& value) {
        return because(TTranslator::Get(1213).arg(row).arg(QLatin1String(field), value));
    };
    const auto sizes = [&](qint64 data, qint64 declared) {
        return because(TTranslator::Get(1214).arg(data).arg(declared));
    };
    const auto bounds = [&](qint64 data, qint64 cap) {
        return because(TTranslator::Get(1218).arg(data).arg(layout::kLinesOffset).arg(cap));
    };
    const QString damagedZip = because(TTranslator::Get(1216));
    const qint64 n = body.size();
    // Row 0's saved report and stream lengths are used to work out the declared sizes below.
    const qint64 view0 = bytes::ByteReader(body).i32At(row0 + lr::size_view);
    const qint64 anim0 = bytes::ByteReader(body).i32At(row0 + lr::size_anim);
    struct Case {
        const char* what;
        QByteArray file;
        QString text;
        ProjectFileOptions options = {};
    };
    // The sizes messages take the data held and the size the rows declare. Setting row 0's stream
    // to 0x7FFFFFF0 declares n − anim0 + 0x7FFFFFF0. 3 × 64 × 16 × 3 − 1 = 9215 is one byte under
    // its three frames, so n − 1 is declared. Bodies cut before kLinesOffset fail the bounds check
    // instead.
    std::vector<Case> cases = {
        {"newer version", field([](auto& w) { w.i32At(lh::Version, 105); }), TTranslator::Get(611)},
        {"width 0", field([](auto& w) { w.i32At(lh::LedX, 0); }), inHeader("LedX, LedY", "0, 16")},
        {"colour depth 3", field([](auto& w) { w.u8At(lh::LedType, 3); }), inHeader("LedType", "3")},
        {"257 spots", field([](auto& w) { w.i32At(lh::TabDirCount, 257); }), inHeader("TabDirCount", "257")},
        {"header text too long", field([](auto& w) { w.u8At(lh::CPU_LED, 40); }), inHeader("CPU_LED", "40")},
        {"spot name too long", field([&](auto& w) { w.u8At(row0 + lr::pname, 248); }),
         inRow(1, "pname", "248")},
        {"parameter text too long", field([&](auto& w) { w.u8At(row3 + lr::pText + 8, 251); }),
         inRow(4, "pText.str", "251")},
        {"Boolean 2", field([&](auto& w) { w.u8At(row0 + lr::PlayAnim, 2); }), inRow(1, "PlayAnim", "2")},
        {"spot type 7", field([&](auto& w) { w.u8At(row0 + lr::SpotType, 7); }), inRow(1, "SpotType", "7")},
        {"parameter kind 7", field([&](auto& w) { w.u8At(row0 + lr::ParamType, 7); }),
         inRow(1, "ParamType", "7")},
        {"negative line length", field([&](auto& w) { w.i32At(row0 + lr::size_list, -1); }),
         inRow(1, "size_list[0]", "-1")},
        {"negative stream size", field([&](auto& w) { w.i32At(row0 + lr::size_anim, -1); }),
         inRow(1, "size_anim", "-1")},
        {"line longer than the body", field([&](auto& w) { w.i32At(row0 + lr::size_view, 0x7FFFFFF0); }),
         sizes(n, n - view0 + 0x7FFFFFF0)},
        {"stream longer than the body", field([&](auto& w) { w.i32At(row0 + lr::size_anim, 0x7FFFFFF0); }),
         sizes(n, n - anim0 + 0x7FFFFFF0)},
        {"stream one byte short", field([&](auto& w) { w.i32At(row0 + lr::size_anim, 3 * 64 * 16 * 3 - 1); }),
         sizes(n, n - 1)},
        {"body cut in the header", archiveOf("t.led", body.left(300)), bounds(300, kMaxProjectBody)},
        {"body cut in the rows", archiveOf("t.led", body.left(qsizetype(row3))),
         bounds(qint64(row3), kMaxProjectBody)},
        {"body cut in the lines", archiveOf("t.led", body.left(qsizetype(layout::kLinesOffset) + 10)),
         sizes(qint64(layout::kLinesOffset) + 10, n)},
        {"body cut in the streams", archiveOf("t.led", body.left(streams + 100)), sizes(streams + 100, n)},
        {"bytes after the last stream", archiveOf("t.led", body + "x"), sizes(n + 1, n)},
        {"file cut in the local header", archive.left(20), damagedZip},
        {"file cut in the data", archive.left(30 + 8 + compressed / 2), damagedZip},
        {"file cut in the central directory", archive.left(30 + 8 + compressed + 10), damagedZip},
        {"file cut in the end record", archive.left(archive.size() - 5), damagedZip},
        {"no entry for the extension", archiveOf("t.anm", body), because(TTranslator::Get(1215).arg(".LED"))},
        {"empty archive", QByteArray::fromHex("504b0506") + QByteArray(18, '\0'),
         because(TTranslator::Get(1215).arg(".LED"))},
        {"body over the cap", archiveOf("t.led", body), bounds(n, 320000),
         [] {
             ProjectFileOptions o;
             o.limits.maxBody = 320000;
             return o;
         }()},
    };
    {
        // One CRC bit is flipped in both the local header (offset 14) and the central header
        // (offset 16), so they agree with each other but not with the data.
        QByteArray badCrc = archiveOf("t.led", body);
        // The central header starts 22 bytes of end record, 46 fixed bytes and the 5-byte name
        // t.led before the end.
        const std::size_t central = std::size_t(badCrc.size()) - 22 - 46 - 5;
        const std::uint32_t sum = bytes::ByteReader(badCrc).u32At(14) ^ 0x10;
        bytes::ByteWriter w(badCrc);
        w.u32At(14, sum);
        w.u32At(central + 16, sum);
        cases.push_back({"bad CRC", badCrc, crc});
    }
    {
        // Bytes changed after the CRC was taken: a field out of range is reported as damage.
        QByteArray b = body;
        bytes::ByteWriter(b).u8At(row0 + lr::pname, 248);
        QByteArray changed = archiveOf("t.led", b);
        const std::size_t central = std::size_t(changed.size()) - 22 - 46 - 5;
        // The CRC of the unchanged body goes into both headers, so the check fails on the data and
        // the CRC message is expected, not the field's.
        const std::uint32_t sum = bytes::ByteReader(archiveOf("t.led", body)).u32At(14);
        bytes::ByteWriter w(changed);
        w.u32At(14, sum);
        w.u32At(central + 16, sum);
        cases.push_back({"field damaged under the CRC", changed, crc});
    }
    {
        // The central directory and the local header disagree: other ZIP readers refuse such a
        // file or call it inconsistent, and so does this one, naming the field.
        const QByteArray good = archiveOf("t.led", body);
        const std::size_t central = std::size_t(good.size()) - 22 - 46 - 5;
        const std::uint32_t sum = bytes::ByteReader(good).u32At(14);
        const auto disagreement = [&](const char* field, const QString& local, const QString& other) {
            return because(TTranslator::Get(1216) + QStringLiteral(": ") +
                           TTranslator::Get(1501).arg("t.led", field, local, other));
        };
        // Changed one at a time: the central CRC at +16, the method at +10 (0, stored, against the
        // local 8, deflate), and the first byte of the name at +46.
        QByteArray crcDiffers = good, methodDiffers = good, nameDiffers = good;
        bytes::ByteWriter(crcDiffers).u32At(central + 16, sum ^ 1);
        bytes::ByteWriter(methodDiffers).u16At(central + 10, 0);
        nameDiffers[qsizetype(central + 46)] = 'T';
        // Formats a value as 0x followed by eight uppercase hex digits.
        const auto hex = [](std::uint32_t v) {
            return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, u'0');
        };
        cases.push_back({"central CRC disagrees", crcDiffers, disagreement("CRC-32", hex(sum), hex(sum ^ 1))});
        cases.push_back({"central method disagrees", methodDiffers, disagreement("compression method", "8", "0")});
        cases.push_back({"central name disagrees", nameDiffers,
                         disagreement("file name", QStringLiteral("\"t.led\""), QStringLiteral("\"T.led\""))});
    }
    {
        // The local header says 4 GiB; nothing may be inflated for it.
        QByteArray bomb = archiveOf("t.led", body);
        const std::size_t central = std::size_t(bomb.size()) - 22 - 46 - 5;
        bytes::ByteWriter w(bomb);
        // The uncompressed size is at offset 22 of the local header and 24 of the central header,
        // and the bounds message carries that size.
        w.u32At(22, 0xFFFFFFFFu);
        w.u32At(central + 24, 0xFFFFFFFFu);
        cases.push_back({"zip bomb", bomb, bounds(0xFFFFFFFFll, kMaxProjectBody)});
    }

    MainState st;
    fillProject(st, ltRGB4096);
    // Marks the state so that any row, edit flag or save path a refused load overwrote would show
    // against the Snapshot.
    st.Schedule.TabPRG[0].pname = QStringLiteral("in memory");
    st.Edycja = true;
    st.SaveFile = QStringLiteral("/tmp/current.led");
    const Snapshot before(st);
    for (const Case& c : cases) {
        // Every case is written to t.led, the name the damaged archives' entries use.
        const QString path = dir.file("t.led");
        writeAll(path, c.file);
        q.clear();
        // Only the body-over-the-cap case carries limits of its own.
        ProjectFileOptions o = c.options;
        EXPECT_EQ(LoadProject(st, path, q, status, o), 0) << c.what;
        ASSERT_EQ(q.asked().size(), 1u) << c.what;
        EXPECT_EQ(q.asked()[0].text.toStdString(), c.text.toStdString()) << c.what;
        before.expectUnchanged(st, c.what);
        // After each refusal the status bar is left idle.
        EXPECT_EQ(status.activity, QStringLiteral("-")) << c.what;
    }
    // What stays in memory still saves.
    q.clear();
    EXPECT_GT(save(st, dir.file("after.led")), 0);
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(ProjectFileTest, AFileRenamedToAnotherExtensionIsRefused) {
    MainState st;
    fillProject(st, ltRGB4096);
    ASSERT_GT(save(st, dir.file("x.led")), 0);
    ASSERT_TRUE(QFile::rename(dir.file("x.led"), dir.file("x.anm")));
    MainState other;
    EXPECT_EQ(load(other, dir.file("x.anm")), 0);
    ASSERT_EQ(q.asked().size(), 1u);
    // The extension in the message comes from the file's name, upper-cased, not from the entry's
    // name.
    EXPECT_EQ(q.asked()[0].text,
              TTranslator::Get(610) + QStringLiteral(":\r\n") + TTranslator::Get(1215).arg(".ANM"));

    // The extension is compared without case; the last matching entry is the one read.
    ASSERT_TRUE(QFile::rename(dir.file("x.anm"), dir.file("X.LED")));
    q.clear();
    EXPECT_GT(load(other, dir.file("X.LED")), 0);
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(ProjectFileTest, TheLastEntryWithTheExtensionIsRead) {
    MainState a, b;
    fillProject(a, ltRGB4096);
    fillProject(b, ltR8);
    b.Schedule.TabPRG[0].pname = QStringLiteral("second");
    ASSERT_GT(save(a, dir.file("a.led")), 0);
    ASSERT_GT(save(b, dir.file("b.led")), 0);
    const QByteArray first = bodyOf(readAll(dir.file("a.led")));
    const QByteArray second = bodyOf(readAll(dir.file("b.led")));

    // Three entries, built the way another archiver would: local headers, then the directory.
    QByteArray archive, directory;
    int count = 0;
    // Three entries in order: a .led, a text note, and a .LED with different contents.
    for (const auto& [name, data] :
         {std::pair{QByteArray("one.led"), first}, std::pair{QByteArray("note.txt"), QByteArray("hi")},
          std::pair{QByteArray("two.LED"), second}}) {
        const QByteArray single = archiveOf(name, data);
        // The 30-byte local header, the name and the compressed data come before the single
        // archive's central header, which is 46 bytes plus the name.
        const qsizetype local = 30 + name.size() + bytes::ByteReader(single).u32At(18);
        QByteArray central = single.mid(local, 46 + name.size());
        // Offset 42 of a central header gives where its local header begins, here the position in
        // the joined archive.
        bytes::ByteWriter(central).u32At(42, std::uint32_t(archive.size()));
        archive += single.left(local);
        directory += central;
        ++count;
    }
    // The 22-byte end record holds the entry counts at 8 and 10, the directory size at 12 and its
    // start at 16.
    QByteArray end = QByteArray::fromHex("504b0506") + QByteArray(18, '\0');
    bytes::ByteWriter w(end);
    w.u16At(8, std::uint16_t(count));
    w.u16At(10, std::uint16_t(count));
    w.u32At(12, std::uint32_t(directory.size()));
    w.u32At(16, std::uint32_t(archive.size()));
    writeAll(dir.file("many.led"), archive + directory + end);

    MainState st;
    EXPECT_GT(load(st, dir.file("many.led")), 0);
    EXPECT_TRUE(q.asked().empty());
    // The project comes from two.LED, the last entry whose extension matches in any case.
    EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("second"));
    EXPECT_EQ(st.InfoHeader.LedType, ltR8);
}

// A small file can declare a body of a gigabyte. The program must not hold that memory on the
// file's word, nor spend the time to inflate it, to refuse the file: refusals come after the
// few bytes they need, and the frames' memory is only touched as their data arrives.
TEST_F(ProjectFileTest, ASmallFileAnnouncingAHugeBodyIsRefusedWithoutItsMemory) {
    constexpr std::uint64_t huge = std::uint64_t(1) << 30;
    tInfoHeader h;
    h.LedX = 64;
    h.LedY = 16;
    h.TabDirCount = h.SpotCount = 1;
    tTabPRG spot;
    spot.pname = QStringLiteral("1 spot");
    spot.SpotType = stAnim;
    // The only spot declares a stream of 1 GiB.
    spot.size_anim = std::int32_t(huge);
    const QByteArray front = frontOf(h, {{0, spot}});
    tInfoHeader noWidth = h;
    noWidth.LedX = 0;

    struct Case {
        const char* what;
        QByteArray file;
        std::function<void(const ArchiveReadResult&)> check;
    };
    std::vector<Case> cases;
    // An honest gigabyte behind a header this program cannot show.
    cases.push_back({"LedX 0", archiveOfFilled("t.led", frontOf(noWidth, {{0, spot}}), huge),
                     [](const ArchiveReadResult& r) {
                         EXPECT_EQ(r.outcome, ArchiveReadResult::Outcome::Refused);
                         EXPECT_EQ(r.detail, TTranslator::Get(1212).arg("LedX, LedY", "0, 16"));
                     }});
    // Rows that claim a gigabyte the entry does not hold.
    cases.push_back({"rows claim more than the entry", archiveOfFilled("t.led", front, 1000),
                     [&](const ArchiveReadResult& r) {
                         EXPECT_EQ(r.outcome, ArchiveReadResult::Outcome::Refused);
                         EXPECT_EQ(r.detail, TTranslator::Get(1214)
                                                 .arg(front.size() + 1000)
                                                 .arg(qint64(front.size() + huge)));
                     }});
    // The entry's header claims it too, so the sizes add up: a thousand bytes of data cannot
    // inflate to a gigabyte, two megabytes could but run out long before.
    QByteArray noise(2 << 20, Qt::Uninitialized);
    // A fixed-seed linear congruential generator gives the same 2 MiB each run, bytes that
    // compress poorly.
    std::uint32_t x = 7;
    for (char& c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    for (const auto& [what, data] :
         {std::pair{"data too small to hold it", QByteArray(1000, 'A')}, std::pair{"data runs out", noise}}) {
        const QByteArray body = front + data;
        QByteArray file = archiveOf("t.led", body);
        const std::size_t central = std::size_t(file.size()) - 22 - 46 - 5;
        bytes::ByteWriter w(file);
        w.u32At(22, std::uint32_t(front.size() + huge));
        w.u32At(central + 24, std::uint32_t(front.size() + huge));
        cases.push_back({what, file, [](const ArchiveReadResult& r) {
                             // Sizes that add up make the reader inflate, and this ends as a CRC
                             // failure rather than a refusal.
                             EXPECT_EQ(r.outcome, ArchiveReadResult::Outcome::Crc);
                         }});
    }
    // An honest gigabyte over the budget.
    cases.push_back({"over the budget", archiveOfFilled("t.led", front, huge), [](const ArchiveReadResult& r) {
                         EXPECT_EQ(r.outcome, ArchiveReadResult::Outcome::Refused);
                         EXPECT_EQ(r.refusal, kStreamsOverBudget);
                     }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file stays under 3 MiB while its body declares a gigabyte.
        ASSERT_LT(c.file.size(), 3 << 20);
        MemorySource src(c.file);
        auto out = std::make_unique<ProjectBody>();
        BodyLimits limits;
        // The budget is exactly 1 GiB, or one byte less for the over-the-budget case, so only that
        // case's stream exceeds it.
        limits.maxStreams = std::string(c.what) == "over the budget" ? huge - 1 : huge;
        // Resetting the high-water mark first means the later difference is the peak this read
        // alone added.
        resetPeakResident();
        const qint64 before = peakResident();
        const auto t0 = std::chrono::steady_clock::now();
        const ArchiveReadResult r = readProjectArchive(src, QStringLiteral("t.led"), *out, status, {}, limits);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const qint64 peak = peakResident() - before;
        c.check(r);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer writes a shadow byte for every 8 bytes of a block it hands out.
        const qint64 shadow = qint64(huge / 8);
#else
        const qint64 shadow = 0;
#endif
        // The read must stay under 64 MiB above the start, far below the gigabyte declared.
        EXPECT_LT(peak, (qint64(64) << 20) + shadow) << (peak >> 20) << " MiB";
        std::printf("[ measured ] %s: refused in %.3f s, %lld MiB above before it\n", c.what, seconds,
                    static_cast<long long>(peak >> 20));
    }
}

// A script or report of a row holds at most what a spot script can: more is refused before
// its bytes are read, a row at the bound opens, and the lines count in the budget.
TEST_F(ProjectFileTest, LinesAreBoundedByWhatASpotScriptHolds) {
    tInfoHeader h;
    h.LedX = 64;
    h.LedY = 16;
    h.TabDirCount = h.SpotCount = 1;
    // Builds a text spot row whose script and report length slots take the given values, with the
    // rest left zero.
    const auto rowWith = [](std::initializer_list<std::int32_t> script, std::initializer_list<std::int32_t> report) {
        tTabPRG t;
        t.pname = QStringLiteral("1 spot");
        t.SpotType = stText;
        std::copy(script.begin(), script.end(), t.size_list.begin());
        std::copy(report.begin(), report.end(), t.size_view.begin());
        return t;
    };
    const auto lineBytes = [](const tTabPRG& t) {
        std::uint64_t n = 0;
        for (std::size_t k = 0; k < t.size_list.size(); ++k)
            n += std::uint64_t(t.size_list[k]) + std::uint64_t(t.size_view[k]);
        return n;
    };
    struct Case {
        const char* what;
        std::map<int, tTabPRG> rows;
        QString detail; // empty: opens
    };
    // 31 × 64 KiB = 31 << 16 = 2,031,616 bytes, the value the message carries.
    std::initializer_list<std::int32_t> longLines = {64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10,
                                                      64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10,
                                                      64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10,
                                                      64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10,
                                                      64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10, 64 << 10,
                                                      64 << 10};
    // Every stored row is at the bound: two script lines of 8192 make 16,384, and one report line
    // holds 16,384.
    const std::map<int, tTabPRG> allAtTheBound = [&] {
        std::map<int, tTabPRG> m;
        for (int i = 0; i < layout::kStoredRows; ++i)
            m[i] = rowWith({8192, 8192}, {16384});
        return m;
    }();
    // The bound applies to each row's script and report separately. Two lines of 9000 are refused
    // as their sum of 18,000.
    const Case cases[] = {
        {"31 script lines of 64 KiB", {{0, rowWith(longLines, {})}},
         TTranslator::Get(1500).arg(1).arg("size_list").arg(31 << 16).arg(16384)},
        {"one report line past the bound", {{3, rowWith({4}, {16385})}},
         TTranslator::Get(1500).arg(4).arg("size_view").arg(16385).arg(16384)},
        {"two script lines past the bound together", {{0, rowWith({9000, 9000}, {})}},
         TTranslator::Get(1500).arg(1).arg("size_list").arg(18000).arg(16384)},
        {"every row at the bound", allAtTheBound, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t lines = 0;
        for (const auto& [i, t] : c.rows)
            lines += lineBytes(t);
        // The body is the front followed by exactly as many 'x' bytes as the rows' lengths add up
        // to.
        const QByteArray file = archiveOfFilled("t.led", frontOf(h, c.rows), lines, 'x');
        MemorySource src(file);
        auto out = std::make_unique<ProjectBody>();
        resetPeakResident();
        const qint64 before = peakResident();
        const ArchiveReadResult r = readProjectArchive(src, QStringLiteral("t.led"), *out, status);
        const qint64 peak = peakResident() - before;
        EXPECT_LT(peak, qint64(96) << 20) << (peak >> 20) << " MiB";
        if (c.detail.isEmpty()) {
            ASSERT_EQ(r.outcome, ArchiveReadResult::Outcome::Loaded) << r.detail.toStdString();
            EXPECT_EQ(out->rows[255].list, (QStringList{QString(8192, u'x'), QString(8192, u'x')}));
            EXPECT_EQ(out->rows[255].view, QStringList{QString(16384, u'x')});
        } else {
            EXPECT_EQ(r.outcome, ArchiveReadResult::Outcome::Refused);
            EXPECT_EQ(r.detail, c.detail);
            // A refusal leaves the output rows empty.
            EXPECT_TRUE(out->rows[0].list.isEmpty());
        }
    }

    // The lines take memory of their own: the budget counts them with the frames.
    const QByteArray file = archiveOfFilled("t.led", frontOf(h, allAtTheBound), 256 * 32768, 'x');
    // Line memory as lineMemoryBytes counts it, per row: 16,384 characters in 2 script lines and
    // 16,384 in 1 report line.
    const std::int64_t lineMemory = 256 * (lineMemoryBytes(16384, 2) + lineMemoryBytes(16384, 1));
    // One byte under this budget is refused, and exactly at it the project loads.
    for (const std::int64_t budget : {lineMemory - 1, lineMemory}) {
        MemorySource src(file);
        auto out = std::make_unique<ProjectBody>();
        BodyLimits limits;
        limits.maxStreams = std::uint64_t(budget);
        const ArchiveReadResult r = readProjectArchive(src, QStringLiteral("t.led"), *out, status, {}, limits);
        EXPECT_EQ(r.outcome, budget < lineMemory ? ArchiveReadResult::Outcome::Refused
                                                 : ArchiveReadResult::Outcome::Loaded)
            << budget;
    }
}

TEST_F(ProjectFileTest, TheWriterKeepsToTheLineBound) {
    MainState st;
    fillProject(st, ltRGB4096);
    const QString path = dir.file("lines.led");
    // A fetched script may hold 16 KiB: it is saved and opened again.
    st.Schedule.TabPRG[3].list = QStringList{QString(16384 - 6, u'n'), QStringLiteral("SIZE=0")};
    ASSERT_GT(save(st, path), 0);
    MainState back;
    ASSERT_GT(load(back, path), 0);
    EXPECT_EQ(back.Schedule.TabPRG[3].list, st.Schedule.TabPRG[3].list);

    // One byte more would be refused by the reader, so it is not written.
    q.clear();
    const QByteArray before = readAll(path);
    // One more character makes 16,385. The message gives the bound as 16, that is 16,384 / 1024,
    // and names the spot, and the earlier file is untouched.
    st.Schedule.TabPRG[3].list[0] += u'n';
    EXPECT_EQ(save(st, path), 0);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(1502).arg(16) + QStringLiteral(": 4 Parametr"));
    EXPECT_EQ(readAll(path), before);
}

// Records the body's share at every let-through of events, the item shown then, and the longest
// pause between two of them.
class PacedStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int p) override { progress = p; }
    void setItem(const QString& t) override { item = t; }
    // Each let-through records the latest progress and item. From the second one on, it also
    // measures the time since the one before.
    void processEvents() override {
        const auto now = std::chrono::steady_clock::now();
        if (!percents.empty()) longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        percents.push_back(progress);
        items.push_back(item);
    }
    // The largest rise in the share between two consecutive let-throughs.
    int largestStep() const {
        int step = 0;
        for (std::size_t i = 1; i < percents.size(); ++i)
            step = std::max(step, percents[i] - percents[i - 1]);
        return step;
    }
    int pausesIn(const QString& name) const { return int(std::count(items.begin(), items.end(), name)); }

    int progress = 0;
    QString item;
    std::vector<int> percents;
    QStringList items;
    std::chrono::steady_clock::time_point last;
    double longest = 0;
};

// Saving and opening let events through after every kLetThroughBytes of the body, inside a
// spot's stream as well as between spots, and the share shown only grows.
TEST_F(ProjectFileTest, EventsAreLetThroughWithinAStream) {
    MainState st;
    fillProject(st, ltRGB4096);
    // 2000 frames of 64 × 16 × 3 = 3072 bytes give 6,144,000 bytes of noise in row 1.
    st.Schedule.TabPRG[1].anim = noiseFor(st, 2000); // 6 MB in one stream
    const qsizetype stream = st.Schedule.TabPRG[1].anim.bytes.size();
    const QString path = dir.file("paced.led");
    const auto check = [&](const PacedStatus& paced, qint64 body, const char* what) {
        SCOPED_TRACE(what);
        // The share one kLetThroughBytes step adds, rounded up, plus one to allow for the shown
        // percent being rounded.
        const int bound = int((kLetThroughBytes * 100 + std::uint64_t(body) - 1) / std::uint64_t(body)) + 1;
        EXPECT_LE(paced.largestStep(), bound);
        // Row 1, shown as "2 Obrazek", must get at least one let-through per kLetThroughBytes of
        // its stream, less one.
        EXPECT_GE(paced.pausesIn(QStringLiteral("2 Obrazek")), int(stream / qsizetype(kLetThroughBytes)) - 1);
        // The share shown never goes down.
        EXPECT_TRUE(std::is_sorted(paced.percents.begin(), paced.percents.end()));
        std::printf("[ measured ] %s: %zu let-throughs, the longest pause %.3f s\n", what, paced.percents.size(),
                    paced.longest);
    };
    PacedStatus saving;
    const qint64 body = SaveProject(st, path, q, saving, options());
    ASSERT_GT(body, stream);
    check(saving, body, "save");

    MainState back;
    PacedStatus opening;
    // Loading returns the body size that saving reported.
    ASSERT_EQ(LoadProject(back, path, q, opening, options()), body);
    check(opening, body, "open");
    EXPECT_EQ(back.Schedule.TabPRG[1].anim.bytes, st.Schedule.TabPRG[1].anim.bytes);
}
