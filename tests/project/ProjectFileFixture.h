// Projects to save and load, and the means to look inside and damage their files.
#pragma once

#include "base/core/ByteIO.h"
#include "base/core/Cp1250.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "project/core/InfoHeader.h"
#include "project/core/MainState.h"
#include "project/core/ProjectFile.h"
#include "project/core/Schedule.h"
#include "tests/project/SchedulePrint.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace projecttest {

inline const QDateTime kStamp(QDate(2024, 5, 17), QTime(9, 30, 12));

inline QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Frames whose bytes differ from spot to spot and from frame to frame.
inline FrameStream framesFor(const MainState& st, int frames, int seed, int extraBytes = 0) {
    QByteArray b(qsizetype(st.LedX) * st.LedY * 3 * frames + extraBytes, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char((i * 7 + seed * 13 + i / 97) % 16);
    return FrameStream{st.LedX, st.LedY, st.LedType, b};
}

// Frames that do not compress.
inline FrameStream noiseFor(const MainState& st, int frames) {
    QByteArray b(qsizetype(st.LedX) * st.LedY * 3 * frames, '\0');
    std::uint32_t x = 12345;
    for (char& c : b)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    return FrameStream{st.LedX, st.LedY, st.LedType, b};
}

// A project of every kind of spot: text, picture, animation (with a partial last frame),
// parameter (with every setting), and a row beyond the count that still holds data.
inline void fillProject(MainState& st, TLedType type) {
    st.LedX = 64;
    st.LedY = 16;
    st.LedType = type;
    st.InfoHeader.LedType = type;
    st.VersionLed = 213;
    st.CPU_LED = QStringLiteral("AVR32");
    st.LEDIP = {10, 1, 2, 3};
    st.LEDIPStr = QStringLiteral("010.001.002.003");
    st.UserName = QStringLiteral("admin");
    st.MainPath = QStringLiteral("/home/operator/pelorit");
    TabPRG_AllClear(st, stText, u8("1 Reklama żółta"));
    TabPRG_AddNew(st, stObrazek, QStringLiteral("2 Obrazek"));
    TabPRG_AddNew(st, stAnim, QStringLiteral("3 Animacja"));
    TabPRG_AddNew(st, stParam, QStringLiteral("4 Parametr"));
    ScheduleModule& s = st.Schedule;
    s.TabPRG[0].anim = framesFor(st, 3, 1);
    s.TabPRG[1].anim = framesFor(st, 1, 2);
    s.TabPRG[2].anim = framesFor(st, 5, 3, 17);
    tTabPRG& p = s.TabPRG[3];
    p.list = QStringList{u8("NAME=4 Parametr"),     u8("TEMP=250"),   u8("POSITION=3 4"),
                         u8("COLOR=15 1 2 3 4 15"), u8("MOVES=-5 6"), u8("FRAME=2 15 0 0 0 15 0"),
                         u8("FRAMEMOVE=1"),         u8("TEXT=3"),     u8("SIZE=0")};
    p.Param = true;
    p.PlayAnim = false;
    p.fname = QStringLiteral("004.PRG");
    p.numer = 4;
    CreateTreeViewList(st);
    p.pText.str = u8("Zażółć gęślą jaźń");
    p.pFPS = {true, 25};
    p.pFrameGray = {true, 1, 2, 3};
    p.pLight = {true, 9};
    // Rows past the count keep what they hold, and the file keeps it too.
    s.TabPRG[10].pname = QStringLiteral("left over");
    s.TabPRG[10].list = QStringList{QStringLiteral("PLAY")};
    s.TabPRG[10].anim = framesFor(st, 1, 10);
    s.TabPRG_Select = 0;
}

// What a refused load must leave exactly as it was.
struct Snapshot {
    explicit Snapshot(const MainState& st)
        : rows(std::make_unique<std::array<tTabPRG, kTableRows>>(st.Schedule.TabPRG)),
          count(st.Schedule.TabPRG_Count), header(st.InfoHeader), ledX(st.LedX), ledY(st.LedY),
          type(st.LedType), address(st.LEDIPStr), edited(st.Edycja), saveFile(st.SaveFile) {}

    void expectUnchanged(const MainState& st, const std::string& what) const {
        EXPECT_EQ(st.Schedule.TabPRG_Count, count) << what;
        EXPECT_EQ(st.InfoHeader, header) << what;
        EXPECT_EQ(st.LedX, ledX) << what;
        EXPECT_EQ(st.LedY, ledY) << what;
        EXPECT_EQ(st.LedType, type) << what;
        EXPECT_EQ(st.LEDIPStr, address) << what;
        EXPECT_EQ(st.Edycja, edited) << what;
        EXPECT_EQ(st.SaveFile, saveFile) << what;
        for (int i = 0; i < kTableRows; ++i)
            ASSERT_EQ(st.Schedule.TabPRG[i], (*rows)[i]) << what << ", row " << i;
    }

    std::unique_ptr<std::array<tTabPRG, kTableRows>> rows;
    int count;
    tInfoHeader header;
    int ledX, ledY;
    TLedType type;
    QString address;
    bool edited;
    QString saveFile;
};

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The body of the first entry of an archive.
inline QByteArray bodyOf(const QByteArray& archive) {
    MemorySource src(archive);
    std::vector<ziparc::Entry> entries;
    if (ziparc::listEntries(src, entries) != ziparc::Status::Ok || entries.empty()) return {};
    ziparc::EntryReader r(src, entries.front());
    QByteArray body(qsizetype(r.left()), '\0');
    return r.read(body.data(), r.left()) && r.finish() ? body : QByteArray();
}

inline QByteArray archiveOf(const QByteArray& entryName, const QByteArray& body) {
    MemorySink sink;
    ziparc::Writer w(sink);
    const bool ok = w.begin(entryName, std::uint32_t(body.size()), kStamp) && w.write(body) && w.finish();
    EXPECT_TRUE(ok);
    return sink.bytes();
}

// An archive of one entry whose body is `front` and then `rest` bytes of `fill`, written in
// pieces so that a body of a gigabyte never stands in memory.
inline QByteArray archiveOfFilled(const QByteArray& entryName, const QByteArray& front, std::uint64_t rest,
                                  char fill = 'A') {
    MemorySink sink;
    ziparc::Writer w(sink);
    bool ok = w.begin(entryName, std::uint32_t(front.size() + rest), kStamp) && w.write(front);
    const QByteArray piece(4 << 20, fill);
    for (std::uint64_t left = rest; ok && left > 0;) {
        const std::uint64_t n = std::min<std::uint64_t>(left, std::uint64_t(piece.size()));
        ok = w.write(QByteArrayView(piece).first(qsizetype(n)));
        left -= n;
    }
    EXPECT_TRUE(ok && w.finish());
    return sink.bytes();
}

// The header and 256 rows of a body: `rows` as given, the others empty.
inline QByteArray frontOf(const tInfoHeader& h, const std::map<int, tTabPRG>& rows) {
    QByteArray front = encodeInfoHeader(h);
    for (int i = 0; i < layout::kStoredRows; ++i)
        front += encodeRow(rows.count(i) ? rows.at(i) : tTabPRG{});
    return front;
}

// The process's resident-set high-water mark, and its reset to what is resident now.
inline qint64 peakResident() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}
inline void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Records what the status bar was told.
class RecordingStatus final : public StatusPort {
public:
    void setActivity(const QString& t) override { activity = t; }
    void setProgress(int p) override {
        progress = p;
        maxProgress = std::max(maxProgress, p);
    }
    void setItem(const QString& t) override {
        item = t;
        items << t;
    }
    QString activity, item;
    QStringList items;
    int progress = 0, maxProgress = 0;
};

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        q.answerAllMessages(ask::Ok);
    }

    ProjectFileOptions options() const {
        ProjectFileOptions o;
        o.stamp = kStamp;
        return o;
    }
    qint64 save(MainState& s, const QString& path) { return SaveProject(s, path, q, status, options()); }
    qint64 load(MainState& s, const QString& path) { return LoadProject(s, path, q, status, options()); }

    TempDir dir;
    ScriptedQuestions q;
    RecordingStatus status;
};

} // namespace projecttest
