// Reading a project back from an emulated display: the listing's rules, a send and a fetch
// giving the same schedule, the listings a display may give, and every way a fetch can fail
// without losing the project in memory.
#include "tests/displaylink/FetchFixture.h"

#include "base/core/ByteCountText.h"
#include "base/core/Cp1250.h"
#include "displaylink/core/ReplyLines.h"
#include "frames/core/FramePacking.h"

namespace {

using Names = std::vector<QByteArray>;
using Quirks = emu::FileQuirks;

// --- the listing ---

TEST(Listing, NameAndSizeFieldsOfALine) {
    struct Case {
        const char* line;
        const char* name;
        std::int64_t size;
    };
    const Case cases[] = {
        {"001.PRG|123|0", "001.PRG", 123},
        {"001.PRG|77", "001.PRG", 77},
        {"001.PRG", "001.PRG", 0},
        {"001.PRG|", "001.PRG", 0},
        {"001.PRG||9", "001.PRG", 0},
        {"001.PRG|abc|0", "001.PRG", -1},
        {"|5", "", 5},
        {"", "", 0},
    };
    // A line splits on '|': the name is the first field and the size the second. A missing or
    // empty second field gives 0 and any third field is ignored, so "001.PRG||9" gives 0. A second
    // field that is not a number gives -1.
    for (const Case& c : cases) {
        EXPECT_EQ(getFileName(QString::fromLatin1(c.line)), QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(getFileSize(QString::fromLatin1(c.line)), c.size) << c.line;
    }
}

// What counts as a listing: the reason names what came instead.
TEST(Listing, OnlyLinesThatNameFilesMakeAListing) {
    // Polish is set so that TTranslator::Get returns the same texts listingProblem builds its
    // reasons from.
    TTranslator::InitializeLanguage(Polski);
    const struct {
        QByteArray body;
        QString problem; // empty: a listing
    } cases[] = {
        {"001.PRG|88|0\r\n001.ANM|1536|0\r\nspoty.inc|120|0\r\n", {}},
        {"001.PRG\r\n\r\nspoty.inc\r\n", {}}, // bare names, an empty line between
        {"001.PRG|88\r\nmy file.txt|3|0\r\n", {}},
        {"001.PRG|\r\n", {}},
        {"", TTranslator::Get(1455)},
        {"\r\n\r\n", TTranslator::Get(1455)},
        {"  <!DOCTYPE html>\r\n<html><body>001.PRG|88</body></html>", TTranslator::Get(1454)},
        {"001.PRG|88|0\r\n<br>\r\n", TTranslator::Get(1456).arg(2).arg(QStringLiteral("<br>"))},
        {"Not Found\r\n", TTranslator::Get(1456).arg(1).arg(QStringLiteral("Not Found"))},
        {"001.PRG|88|0\r\n002.PRG|-1|0\r\n",
         TTranslator::Get(1456).arg(2).arg(QStringLiteral("002.PRG|-1|0"))},
        {"001.PRG|88|0\r\n |5\r\n", TTranslator::Get(1456).arg(2).arg(QStringLiteral(" |5"))},
    };
    for (const auto& c : cases) {
        // listingProblem gets the raw body as well as its lines. An empty body, or one of only
        // empty lines, gives 1455. A body that starts like an HTML page after leading blanks gives
        // 1454, even with a listing-like line inside. Otherwise the first line that is not a name
        // with an optional whole-number size gives 1456, with its 1-based line number and its
        // text. Names may contain inner spaces, but a blank name or a size of -1 is rejected.
        const auto problem = listingProblem(c.body, splitReplyLines(c.body));
        EXPECT_EQ(problem.value_or(QString()), c.problem) << c.body.toStdString();
    }
}

TEST(Listing, EmptyLinesGoAndLinesOfBlanksStay) {
    // DeleteSpace removes only empty strings, keeps a string of one blank, and keeps the order.
    QStringList lines{"PLAY", "", "NAME=A", " ", ""};
    DeleteSpace(lines);
    EXPECT_EQ(lines, (QStringList{"PLAY", "NAME=A", " "}));
}

TEST(Listing, OnlyThreeDigitScriptNamesAreSpotScripts) {
    // spotScriptNumber accepts exactly three digits from 001 to 999 with the extension PRG in any
    // case. 000, other digit counts, paths, letters, signs, a missing dot and other extensions
    // give no number.
    const std::pair<const char*, int> good[] = {
        {"001.PRG", 1}, {"007.prg", 7}, {"256.PrG", 256}, {"999.PRG", 999}};
    for (const auto& [name, n] : good)
        EXPECT_EQ(spotScriptNumber(QString::fromLatin1(name)), n) << name;
    for (const char* bad : {"000.PRG", "1.PRG", "0001.PRG", "../1.PRG", "00a.PRG", "001.PRGX", "001.ANM", "",
                            "001 PRG", "-01.PRG"})
        EXPECT_FALSE(spotScriptNumber(QString::fromLatin1(bad))) << bad;
    // sameNumberFile keeps the three digits and appends the extension as given, so the lower-case
    // .prg name turns into .ANM.
    EXPECT_EQ(sameNumberFile(QStringLiteral("003.prg"), ".ANM"), QStringLiteral("003.ANM"));
}

TEST(Listing, ScriptsComeInTheOrderOfTheirNumbersWhateverTheListingOrder) {
    const QStringList listing{"001.PRG|30|0", "001.ANM|12288|0", "001.jpg|900|0", "002.PRG|31|0",
                              "002.ANM|0|0",  "002.jpg|800|0",   "003.PRG|12|0",  "spoty.inc|70|0"};
    // Only the three .PRG names become scripts, each with the size its line lists. The .ANM, .jpg
    // and spoty.inc lines are neither scripts nor strange.
    ListedProject p = getFileProjects(listing);
    ASSERT_EQ(p.scripts.size(), 3u);
    EXPECT_EQ(p.scripts[0].name, QStringLiteral("001.PRG"));
    EXPECT_EQ(p.scripts[0].size, 30);
    EXPECT_EQ(p.scripts[2].name, QStringLiteral("003.PRG"));
    EXPECT_TRUE(p.strange.isEmpty());

    QStringList reversed = listing;
    std::reverse(reversed.begin(), reversed.end());
    // Reversing the listing still gives the scripts sorted by number.
    p = getFileProjects(reversed);
    ASSERT_EQ(p.scripts.size(), 3u);
    EXPECT_EQ(p.scripts[0].number, 1);
    EXPECT_EQ(p.scripts[1].number, 2);
    EXPECT_EQ(p.scripts[2].number, 3);
}

TEST(Listing, NamesOfAnotherFormAndRepeatedNumbersAreNeverRequested) {
    // Of the two names for number 1, the first one, 001.PRG, is kept and the later 001.prg counts
    // as strange. The bare 003.prg is taken with size 0. Strange names keep their listing order
    // and lose their size fields.
    const ListedProject p = getFileProjects(
        {"003.prg", "../001.PRG|4|0", "x.PRG|1", "001.PRG|9|0", "001.prg|9|0", "0001.PRG", "005.PRG|-3|0"});
    ASSERT_EQ(p.scripts.size(), 3u);
    EXPECT_EQ(p.scripts[0].name, QStringLiteral("001.PRG"));
    EXPECT_EQ(p.scripts[1].name, QStringLiteral("003.prg"));
    EXPECT_EQ(p.scripts[2].size, 0); // a size that is not one counts as none
    EXPECT_EQ(p.strange, (QStringList{"../001.PRG", "x.PRG", "001.prg", "0001.PRG"}));
}

TEST(Listing, BeyondTheTableAndItsClosingScriptNothingIsRead) {
    QStringList listing;
    for (int n = 300; n >= 1; --n)
        listing << QStringLiteral("%1.PRG|10|0").arg(n, 3, 10, QLatin1Char('0'));
    const ListedProject p = getFileProjects(listing);
    // The table takes kMaxSpots scripts plus one more that may close it, so 257 is the last number
    // kept and kMaxSpots is 256. The 43 names from 258 on go to beyond, sorted upward even though
    // the listing ran downward.
    ASSERT_EQ(p.scripts.size(), std::size_t(kMaxSpots + 1));
    EXPECT_EQ(p.scripts.back().number, 257);
    ASSERT_EQ(p.beyond.size(), 300 - 257);
    EXPECT_EQ(p.beyond.front(), QStringLiteral("258.PRG"));
}

// --- a fetch from the emulated display ---

class ProjectFetch : public FetchFixture {
protected:
    // Frames whose levels the depth carries: a send and a download give them back exactly.
    void addDepthFramesSpot(const QString& name, int frames, int seed, int type = stText) {
        ASSERT_TRUE(TabPRG_AddNew(st, type, name));
        // Each frame always holds three planes of LedX × LedY bytes. Only the planes the depth
        // uses are filled: three with 16 levels for ltRGB4096, two with 8 for ltRG64 and one with
        // 8 otherwise; the rest stay 0. Values are taken modulo the level count, so i = 1, p = 0,
        // f = 0, seed = 1 gives 8, or 0 with 8 levels, and packing then unpacking gives the bytes
        // back unchanged.
        const qsizetype plane = qsizetype(st.LedX) * st.LedY;
        QByteArray bytes(plane * 3 * frames, 0);
        const int levels = st.LedType == ltRGB4096 ? 16 : 8;
        const int planes = st.LedType == ltRGB4096 ? 3 : st.LedType == ltRG64 ? 2 : 1;
        for (int f = 0; f < frames; ++f)
            for (int p = 0; p < planes; ++p)
                for (qsizetype i = 0; i < plane; ++i)
                    bytes[(f * 3 + p) * plane + i] = char((i * 7 + p * 3 + f + seed) % levels);
        // The new spot is the last row. Its frame size goes into the third script line as SIZE=n,
        // and DecodeListCommand then reads the row's fields from its lines again.
        tTabPRG& r = st.Schedule.TabPRG[std::size_t(st.Schedule.TabPRG_Count - 1)];
        r.anim = FrameStream{st.LedX, st.LedY, st.LedType, bytes};
        r.size_anim = std::int32_t(bytes.size());
        r.list[2] = QStringLiteral("SIZE=%1").arg(r.size_anim);
        DecodeListCommand(st, st.Schedule.TabPRG_Count - 1);
    }

    void addStoredTextSpot(const QString& name, int number) {
        addParamSpot(name);
        tTabPRG& r = st.Schedule.TabPRG[std::size_t(st.Schedule.TabPRG_Count - 1)];
        // The second script line becomes TEXT=number, which points the spot at a stored text slot
        // on the controller.
        r.list[1] = QStringLiteral("TEXT=%1").arg(number);
    }

    // Three spots: frames, a clock, frames; what the display holds and what the program had.
    void threeSpotsOnTheDisplay() {
        addDepthFramesSpot(QStringLiteral("A"), 1, 1);
        addParamSpot(QStringLiteral("Zegar"));
        addDepthFramesSpot(QStringLiteral("C"), 2, 2);
        // storeOnDisplay puts the project on the emulated controller, and sent keeps the copy the
        // fetched project is compared against.
        storeOnDisplay(st);
        sent = st;
    }

    // The program's own project before the fetch: other spots, settings the fetch must clear.
    void anOlderProjectInTheProgram() {
        // Row 0 gets a frame setting and a file name that every fetched row must drop, and row 2
        // lies past the two-row count. Edycja is cleared so that the menu's fetch does not first
        // ask about unsaved edits.
        TabPRG_AllClear(st, stText, QStringLiteral("old"));
        TabPRG_AddNew(st, stObrazek, QStringLiteral("old 2"));
        st.Schedule.TabPRG[0].pFrame = {true, 3, 1, 2, 3, 4, 5, 6};
        st.Schedule.TabPRG[0].fname = QStringLiteral("stale");
        st.Schedule.TabPRG[2].pname = QStringLiteral("past the last spot");
        st.Edycja = false;
    }

    void expectTheProjectSent() {
        ASSERT_EQ(st.Schedule.TabPRG_Count, sent.Schedule.TabPRG_Count);
        for (int i = 0; i < sent.Schedule.TabPRG_Count; ++i) {
            const tTabPRG& got = st.Schedule.TabPRG[std::size_t(i)];
            const tTabPRG& want = sent.Schedule.TabPRG[std::size_t(i)];
            EXPECT_EQ(got.list, want.list) << i;
            EXPECT_EQ(got.pname, want.pname) << i;
            EXPECT_EQ(got.PlayAnim, want.PlayAnim) << i;
            EXPECT_EQ(got.Param, want.Param) << i;
            EXPECT_EQ(got.pSize, want.pSize) << i;
            // The file name is rebuilt from the row's number, i + 1, passed through Latin-1, and
            // numer is the row index, not whatever the sent project held.
            EXPECT_EQ(got.fname, QString::fromLatin1(spotFileName(i + 1, ".PRG").toLatin1())) << i;
            EXPECT_EQ(got.numer, i);
            // A fetched row is typed only from its Param flag, so the stObrazek spot sent in the
            // depth test comes back as stAnim.
            EXPECT_EQ(got.SpotType, want.Param ? stParam : stAnim) << i;
        }
    }

    MainState sent;
};

struct DepthCase {
    TLedType type;
};

class ProjectFetchDepth : public ProjectFetch, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ProjectFetchDepth, ASentProjectComesBackWithItsScriptsTextsAndFrames) {
    st.LedType = GetParam().type;
    // The controller gets the program's depth and size, and its text slot 2 holds Cześć in code
    // page 1250, which the spot with TEXT=2 should read back.
    emu.update([&](emu::ControllerState& s) {
        s.ledType = st.LedType;
        s.width = st.LedX;
        s.height = st.LedY;
        s.texts[2] = cp1250::encode(QString::fromUtf8("Cześć"));
    });
    addDepthFramesSpot(QString::fromUtf8("Złota reklama"), 2, 1);
    addParamSpot(QStringLiteral("Zegar"));
    addStoredTextSpot(QStringLiteral("Tekst"), 2);
    addDepthFramesSpot(QStringLiteral("Obraz"), 1, 5, stObrazek);
    confirmSend();
    ASSERT_EQ(send().result, SendResult::Sent);
    // sent is taken after the send. The older project then replaces the program's one, and
    // requests and questions are cleared so that only those of the fetch are checked.
    sent = st;
    anOlderProjectInTheProgram();
    emu.clearRequests();
    q.clear();

    answerFetch(true);
    const FetchReport r = fetchFromMenu();

    EXPECT_EQ(r.result, FetchResult::Fetched);
    // There are four rows although five scripts are read: 005.PRG is the closing script, so closed
    // is true without it taking a row.
    EXPECT_EQ(r.rows, 4);
    EXPECT_TRUE(r.closed);
    EXPECT_TRUE(r.failedFiles.isEmpty());
    EXPECT_TRUE(r.displayOn);
    expectTheProjectSent();
    EXPECT_EQ(st.Schedule.TabPRG[2].pText.str, QString::fromUtf8("Cześć"));
    EXPECT_FALSE(st.Schedule.TabPRG[0].pFrame.active) << "every fetched row starts empty";
    EXPECT_TRUE(st.Schedule.TabPRG[0].anim.isEmpty()) << "frames follow on request";
    EXPECT_EQ(st.Schedule.TabPRG[0].view, sent.Schedule.TabPRG[0].view);
    EXPECT_TRUE(st.LEDOnline) << "the fetch keeps the connection";
    EXPECT_FALSE(st.Edycja);
    EXPECT_EQ(st.Schedule.TabPRG_Select, 0);

    // The display switched off, the listing, the scripts up to the closing one, the stored
    // text, the size and version without NUL, the display switched on.
    EXPECT_EQ(targets(),
              (Names{QByteArray("/ask.cgi?ledoff=0", 18), "/dir.cgi", "/001.PRG", "/002.PRG", "/003.PRG",
                     "/004.PRG", "/005.PRG", "/ask.cgi?texta=2", "/ask.cgi?dimmension=0",
                     "/ask.cgi?version=0", QByteArray("/ask.cgi?ledon=0", 17)}));
    // A single hold is taken and then released, and the download is enabled and its timer started
    // once.
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(downloadEnabled, 1);
    EXPECT_EQ(downloadTimers, 1);

    // The status dialog sums the frames the scripts announce.
    ASSERT_EQ(q.asked().size(), 2u);
    const ask::TaskDialog& d = q.asked()[0].task;
    EXPECT_EQ(d.title, text(759));
    EXPECT_EQ(d.instruction, text(760));
    ASSERT_EQ(d.buttons.size(), 1u);
    EXPECT_EQ(d.buttons[0].caption, text(758));
    // The announced frames are 2 for row 0 and 1 for row 3, each three planes of LedX × LedY
    // bytes. On the 64x64 display the summary names, that is 3 × 64 × 64 × 3 = 36864 bytes. The 4
    // counts the rows, and the 2 matches the two spots given frames.
    const std::int64_t frames = 3 * std::int64_t(st.LedX) * st.LedY * 3;
    EXPECT_EQ(d.content, text(651) + QStringLiteral(" VUR OZ20 2A1R1E\r\n") + text(622) +
                             QStringLiteral(" 64x64 ") + text(623) + QStringLiteral(" \r\n") + text(624) +
                             QStringLiteral(" 1.04\r\n") + text(625) + QStringLiteral(" CPU LPC 72MHz\r\n") +
                             text(655) + QStringLiteral(" 4 ") + text(656) + QStringLiteral("\r\n") +
                             text(657) + QStringLiteral(" 2 ") + text(658) + u' ' +
                             StopniowanieBajtow(frames));
    EXPECT_EQ(q.asked()[1].text, text(659));

    // The frames follow: each spot's own file, unpacked for the depth.
    emu.clearRequests();
    // Only the two rows that have frames are downloaded, each file named after the row's spot
    // number.
    const DownloadReport dl = download();
    EXPECT_EQ(dl.result, DownloadResult::Done);
    EXPECT_EQ(dl.stored, 2);
    for (int i : {0, 3}) {
        EXPECT_EQ(st.Schedule.TabPRG[std::size_t(i)].anim.bytes,
                  sent.Schedule.TabPRG[std::size_t(i)].anim.bytes)
            << i;
        EXPECT_EQ(st.Schedule.TabPRG[std::size_t(i)].size_anim,
                  sent.Schedule.TabPRG[std::size_t(i)].size_anim);
    }
    // The ledoff and leddataon pair is sent once at the start and again before each .ANM file, and
    // ledon then leddataoff end the download, as the emulator's final state confirms. Each
    // explicit length is one more than the visible text, so those targets carry a trailing NUL
    // byte.
    EXPECT_EQ(targets(),
              (Names{QByteArray("/ask.cgi?ledoff=0", 18), QByteArray("/ask.cgi?leddataon=0", 21),
                     QByteArray("/ask.cgi?ledoff=0", 18), QByteArray("/ask.cgi?leddataon=0", 21),
                     QByteArray("/001.ANM", 9), QByteArray("/ask.cgi?ledoff=0", 18),
                     QByteArray("/ask.cgi?leddataon=0", 21), QByteArray("/004.ANM", 9),
                     QByteArray("/ask.cgi?ledon=0", 17), QByteArray("/ask.cgi?leddataoff=0", 22)}));
    EXPECT_TRUE(emu.state().ledOn);
    EXPECT_FALSE(emu.state().dataOn);
    EXPECT_EQ(q.asked().size(), 2u) << "nothing more was asked";
}

INSTANTIATE_TEST_SUITE_P(, ProjectFetchDepth,
                         ::testing::Values(DepthCase{ltRGB4096}, DepthCase{ltRG64}, DepthCase{ltR8}),
                         [](const auto& info) {
                             // Each test name is LedType followed by the enum's numeric value.
                             return std::string("LedType") + std::to_string(info.param.type);
                         });

// The listings a display may give: each reads the same three spots.
struct ListingCase {
    const char* name;
    Quirks quirks;
    bool closed;
};

class ProjectFetchListing : public ProjectFetch, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ProjectFetchListing, ReadsTheSameSpotsInTheOrderOfTheirNumbers) {
    threeSpotsOnTheDisplay();
    emu.update([&](emu::ControllerState& s) { s.quirks = GetParam().quirks; });
    anOlderProjectInTheProgram();

    answerFetch(true);
    const FetchReport r = fetchFromMenu();
    EXPECT_EQ(r.result, FetchResult::Fetched);
    // Only the listing that hides the closing script leaves closed false; the spots read are the
    // same in every case.
    EXPECT_EQ(r.closed, GetParam().closed);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(scripts(st), scripts(sent));
    EXPECT_EQ(q.asked().size(), 2u) << "no note: nothing was left out";

    const DownloadReport dl = download();
    EXPECT_EQ(dl.stored, 2);
    EXPECT_EQ(st.Schedule.TabPRG[2].anim.bytes, sent.Schedule.TabPRG[2].anim.bytes);
}

// Builds a default FileQuirks and lets the lambda set the one quirk a case needs.
Quirks quirks(std::function<void(Quirks&)> f) {
    Quirks q;
    f(q);
    return q;
}

INSTANTIATE_TEST_SUITE_P(
    , ProjectFetchListing,
    ::testing::Values(
        ListingCase{"Reversed", quirks([](Quirks& q) { q.order = Quirks::Order::Reversed; }), true},
        ListingCase{"Shuffled", quirks([](Quirks& q) { q.order = Quirks::Order::Shuffled; }), true},
        ListingCase{"LowerCase", quirks([](Quirks& q) { q.lowerCaseNames = true; }), true},
        ListingCase{"NoSizes", quirks([](Quirks& q) { q.bareLines = true; }), true},
        ListingCase{"NoEndProgram", quirks([](Quirks& q) { q.hideEndProgram = true; }), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFetch, AGapInTheNumbersKeepsEachSpotWithItsOwnFiles) {
    threeSpotsOnTheDisplay();
    emu.update([](emu::ControllerState& s) {
        // Both files of number 2, its script and its frames, are removed, which leaves numbers 1
        // and 3.
        s.files.removeIf([](const auto& f) { return f.first.startsWith("002."); });
    });
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    EXPECT_EQ(r.rows, 2);
    // The second row keeps the file name 003.PRG, while its numer follows the row index, 1.
    EXPECT_EQ(st.Schedule.TabPRG[1].fname, QStringLiteral("003.PRG"));
    EXPECT_EQ(st.Schedule.TabPRG[1].numer, 1);
    EXPECT_EQ(st.Schedule.TabPRG[1].list, sent.Schedule.TabPRG[2].list);

    emu.clearRequests();
    EXPECT_EQ(download().stored, 2);
    Names files;
    for (const QByteArray& t : targets())
        if (!t.startsWith("/ask.cgi")) files.push_back(t);
    // Frames are requested by each row's file number, 001 and 003, not by row position.
    EXPECT_EQ(files, (Names{QByteArray("/001.ANM", 9), QByteArray("/003.ANM", 9)}));
    EXPECT_EQ(st.Schedule.TabPRG[1].anim.bytes, sent.Schedule.TabPRG[2].anim.bytes);
}

TEST_F(ProjectFetch, StrangeNamesAreNeverRequestedAndTheOperatorIsTold) {
    threeSpotsOnTheDisplay();
    emu.update([](emu::ControllerState& s) {
        // Neither name has the three-digit form: one is an escaped path and the other has two
        // digits.
        s.files.append({QByteArray("..%2F..%2Fetc.PRG"), QByteArray("PLAY\r\n")});
        s.files.append({QByteArray("12.PRG"), QByteArray("PLAY\r\n")});
    });
    q.answerMessage(ask::Ok); // the note
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    EXPECT_EQ(r.rows, 3);
    // Neither file is ever requested. The note, asked before the fetch's own question, lists both
    // in listing order, separated by commas.
    for (const QByteArray& t : targets())
        EXPECT_FALSE(t.contains("etc") || t.contains("12.PRG")) << t.constData();
    const QString note = q.asked()[0].text;
    EXPECT_EQ(note, text(1225).arg(QStringLiteral("..%2F..%2Fetc.PRG, 12.PRG")));
}

TEST_F(ProjectFetch, AFullTableOf256SpotsIsRead) {
    for (int i = 0; i < kMaxSpots; ++i)
        addParamSpot(QStringLiteral("P%1").arg(i + 1));
    storeOnDisplay(st);
    sent = st;
    anOlderProjectInTheProgram();
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    EXPECT_EQ(r.result, FetchResult::Fetched);
    // The whole 256-row table is read along with its closing script, so closed is true and no note
    // is added.
    EXPECT_EQ(r.rows, kMaxSpots);
    EXPECT_TRUE(r.closed);
    expectTheProjectSent();
    EXPECT_EQ(q.asked().size(), 2u);
}

TEST_F(ProjectFetch, ScriptsPastTheTableAreLeftWithANoteAndOnlyThe257thIsRead) {
    emu.update([](emu::ControllerState& s) {
        for (int n = 1; n <= 260; ++n)
            s.files.append(
                {spotFileName(n, ".PRG").toLatin1(), "NAME=P" + QByteArray::number(n) + "\r\nTIME=1\r\n"});
    });
    q.answerMessage(ask::Ok); // the note
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    EXPECT_EQ(r.rows, kMaxSpots);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(st.Schedule.TabPRG[255].pname, QStringLiteral("P256"));
    const Names t = targets();
    // 257.PRG is read as the possible closing script. Since closed stays false, it is named in the
    // note together with the three scripts never requested, and 258.PRG is never asked for.
    EXPECT_NE(std::find(t.begin(), t.end(), QByteArray("/257.PRG")), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), QByteArray("/258.PRG")), t.end());
    EXPECT_EQ(q.asked()[0].text, text(1226).arg(QStringLiteral("257.PRG, 258.PRG, 259.PRG, 260.PRG")));
}

// One script's fetch fails: its row stays empty, the rest is read, the operator is told.
struct ScriptFailure {
    const char* name;
    Quirks::Fault fault;
    const char* reason; // in the note
};

class ProjectFetchScriptFailure : public ProjectFetch, public ::testing::WithParamInterface<ScriptFailure> {};

TEST_P(ProjectFetchScriptFailure, LeavesThatRowEmptyAndReadsTheRest) {
    threeSpotsOnTheDisplay();
    // Only 002.PRG gets the fault; the listing and the other files answer normally.
    emu.update([&](emu::ControllerState& s) { s.quirks.perFile["002.PRG"] = GetParam().fault; });
    q.answerMessage(ask::Ok); // the note
    answerFetch(false);
    const FetchReport r = fetchFromMenu();

    EXPECT_EQ(r.result, FetchResult::Fetched);
    EXPECT_EQ(r.rows, 3);
    ASSERT_EQ(r.failedFiles.size(), 1);
    // The failure entry is the file name followed by the reason in parentheses, and the note is
    // built from that same entry.
    EXPECT_TRUE(r.failedFiles[0].startsWith(QStringLiteral("002.PRG ("))) << r.failedFiles[0].toStdString();
    EXPECT_TRUE(r.failedFiles[0].contains(QString::fromUtf8(GetParam().reason)))
        << r.failedFiles[0].toStdString();
    // The failed row keeps its place but is wholly empty and typed stNone, while the next row
    // still matches the sent one.
    const tTabPRG& empty = st.Schedule.TabPRG[1];
    EXPECT_TRUE(empty.list.isEmpty());
    EXPECT_TRUE(empty.pname.isEmpty());
    EXPECT_FALSE(empty.PlayAnim || empty.Param || empty.pSize.active);
    EXPECT_EQ(empty.SpotType, stNone);
    EXPECT_EQ(st.Schedule.TabPRG[2].list, sent.Schedule.TabPRG[2].list);
    EXPECT_EQ(q.asked()[0].text, text(1224).arg(r.failedFiles[0]));
}

INSTANTIATE_TEST_SUITE_P(
    , ProjectFetchScriptFailure,
    ::testing::Values(ScriptFailure{"NotFound", Quirks::Fault::NotFound, "HTTP 404"},
                      ScriptFailure{"Unauthorized", Quirks::Fault::Unauthorized, "HTTP 401"},
                      ScriptFailure{"Short", Quirks::Fault::Short, "plik niepełny"},
                      ScriptFailure{"Truncated", Quirks::Fault::Truncated, "wyświetlacz przerwał odpowiedź"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFetch, AScriptOfMoreLinesThanARowHoldsIsNotTaken) {
    threeSpotsOnTheDisplay();
    QByteArray big;
    for (int i = 0; i < kScriptLines + 1; ++i)
        big += "NONE\r\n";
    // The file gets one line more than kScriptLines, and files[3] is 002.PRG in the emulator's
    // order.
    emu.update([&](emu::ControllerState& s) { s.files[3].second = big; }); // 002.PRG
    q.answerMessage(ask::Ok);
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    // The whole file is refused with text 1234, and its row stays empty.
    EXPECT_EQ(r.failedFiles, QStringList{QStringLiteral("002.PRG (") + text(1234) + u')'});
    EXPECT_TRUE(st.Schedule.TabPRG[1].list.isEmpty());
}

// --- failures that leave the project as it was ---

struct ListingFailure {
    const char* name;
    emu::Fault fault;
};

class ProjectFetchListingFailure : public ProjectFetch,
                                   public ::testing::WithParamInterface<ListingFailure> {};

TEST_P(ProjectFetchListingFailure, FromTheMenuKeepsTheProjectAndSwitchesTheDisplayOn) {
    threeSpotsOnTheDisplay();
    anOlderProjectInTheProgram();
    // before holds the whole state, so that no table row can change unnoticed, including rows past
    // the count.
    const MainState before = st;
    emu.injectFault("dir.cgi", GetParam().fault);
    timings.request.readMs = 300;
    q.answerMessage(ask::Ok);
    const FetchReport r = fetchFromMenu();

    EXPECT_EQ(r.result, FetchResult::Failed);
    EXPECT_TRUE(r.displayOn);
    for (int i = 0; i < kTableRows; ++i)
        EXPECT_EQ(st.Schedule.TabPRG[std::size_t(i)], before.Schedule.TabPRG[std::size_t(i)]) << i;
    EXPECT_EQ(st.Schedule.TabPRG_Count, before.Schedule.TabPRG_Count);
    ASSERT_EQ(q.asked().size(), 1u);
    // Only the part of text 1220 before its first '(' is compared, and the message must end with
    // text 1221.
    EXPECT_TRUE(q.asked()[0].text.startsWith(text(1220).section(u'(', 0, 0)));
    EXPECT_TRUE(q.asked()[0].text.endsWith(text(1221)));
    // Only ledoff and ledon are sent as commands, no download is enabled, and the status line
    // shows text 1228.
    EXPECT_EQ(commands(), (Names{"ledoff", "ledon"}));
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(downloadEnabled, 0);
    EXPECT_EQ(status.activity, text(1228));
}

INSTANTIATE_TEST_SUITE_P(
    , ProjectFetchListingFailure,
    ::testing::Values(ListingFailure{"Unauthorized", emu::Fault::of(emu::Fault::Kind::Unauthorized)},
                      ListingFailure{"NotFound", emu::Fault::of(emu::Fault::Kind::NotFound)},
                      ListingFailure{"Garbage", emu::Fault::of(emu::Fault::Kind::Garbage)},
                      ListingFailure{"NoReply", emu::Fault::of(emu::Fault::Kind::NoReply)},
                      ListingFailure{"Truncated", emu::Fault::of(emu::Fault::Kind::Truncated)},
                      // Complete replies with status 200 that are no listing.
                      ListingFailure{"HtmlPage",
                                     emu::Fault::body("<html><body><h1>Panel</h1></body></html>\r\n")},
                      ListingFailure{"Empty", emu::Fault::body("")},
                      ListingFailure{"Prose", emu::Fault::body("Service temporarily unavailable\r\n")},
                      ListingFailure{"BadSize", emu::Fault::body("001.PRG|88|0\r\n002.PRG|big|0\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFetch, AfterAConnectionANotReadListingStartsAFreshProject) {
    threeSpotsOnTheDisplay();
    anOlderProjectInTheProgram();
    emu.injectFault("dir.cgi", emu::Fault::of(emu::Fault::Kind::Unauthorized));
    q.answerMessage(ask::Ok);
    const FetchReport r = fetchAfterConnection();
    // After a connection the old project is not kept. A fresh one-spot project named "1 " plus
    // text 602 is selected, and the message ends with text 1222 instead of the menu's 1221.
    EXPECT_EQ(r.result, FetchResult::Failed);
    EXPECT_EQ(st.Schedule.TabPRG_Count, 1);
    EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("1 ") + text(602));
    EXPECT_EQ(st.Schedule.TabPRG_Select, 0);
    EXPECT_TRUE(q.asked()[0].text.endsWith(text(1222)));
}

TEST_F(ProjectFetch, BehindTheSummaryTheScheduleShowsNotAnEditorOfTheOldProject) {
    threeSpotsOnTheDisplay();
    anOlderProjectInTheProgram();
    for (bool afterConnection : {true, false}) {
        q.clear();
        std::vector<std::size_t> shownAfterQuestions;
        // The hook records how many questions had been asked each time the schedule page is shown.
        // A single 0 means the page is shown once, before the summary, on both paths.
        st.Schedule.hooks.showPage = [&](SchedulePage p) {
            if (p == SchedulePage::Schedule) shownAfterQuestions.push_back(q.asked().size());
        };
        answerFetch(false);
        EXPECT_EQ((afterConnection ? fetchAfterConnection() : fetchFromMenu()).result, FetchResult::Fetched);
        EXPECT_EQ(shownAfterQuestions, std::vector<std::size_t>{0}) << afterConnection;
    }
}

TEST_F(ProjectFetch, ADisplayWithoutSpotsGivesAOneSpotProjectToStartFrom) {
    // Only spoty.inc is listed, with no scripts at all.
    emu.update([](emu::ControllerState& s) { s.files = {{"spoty.inc", "<ul></ul>"}}; });
    anOlderProjectInTheProgram();
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    // No rows are read, yet the table keeps one starting spot and the summary counts 0.
    EXPECT_EQ(r.result, FetchResult::Fetched);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(st.Schedule.TabPRG_Count, 1);
    EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("1 ") + text(602));
    EXPECT_TRUE(q.asked()[0].task.content.contains(text(655) + QStringLiteral(" 0 ") + text(656)));
}

TEST_F(ProjectFetch, ADisplayThatStopsAnsweringMidFetchLeavesTheProjectAndTheOperatorIsWarned) {
    threeSpotsOnTheDisplay();
    anOlderProjectInTheProgram();
    const MainState before = st;
    int scriptsRead = 0;
    // onEvents runs while the fetch processes events. On its first call the emulator starts
    // refusing, so the first question names 002.PRG.
    status.onEvents = [&] {
        if (++scriptsRead == 1) emu.setRefusing(true);
    };
    q.answerMessage(ask::Ok); // stopped answering
    q.answerMessage(ask::No); // "ledon=0": no retry
    q.answerMessage(ask::Ok); // it may stay dark
    const FetchReport r = fetchFromMenu();

    // The fetch fails and the project is as before. The display stays off once the retry is
    // declined, and the hold is still released.
    EXPECT_EQ(r.result, FetchResult::Failed);
    EXPECT_FALSE(r.displayOn);
    EXPECT_EQ(st.Schedule.TabPRG_Count, before.Schedule.TabPRG_Count);
    EXPECT_EQ(st.Schedule.TabPRG[0], before.Schedule.TabPRG[0]);
    ASSERT_EQ(q.asked().size(), 3u);
    EXPECT_TRUE(q.asked()[0].text.startsWith(
        text(1223).arg(QStringLiteral("002.PRG"), QString()).section(u'(', 0, 0)));
    EXPECT_EQ(q.asked()[1].text, text(630));
    EXPECT_EQ(q.asked()[2].text, text(1235));
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
}

// A controller that keeps the "|" each space travelled as: the spot shows the spaces.
TEST_F(ProjectFetch, AStoredTextIsReadWithItsSpaces) {
    addStoredTextSpot(QStringLiteral("Tekst"), 4);
    storeOnDisplay(st);
    emu.update([](emu::ControllerState& s) { s.texts[4] = "Dzie\xf1|dobry||!"; });
    answerFetch(false);
    fetchFromMenu();
    // Each '|' becomes one space, so the two in a row give two spaces.
    EXPECT_EQ(st.Schedule.TabPRG[0].pText.str, QString::fromUtf8("Dzień dobry  !"));
}

TEST_F(ProjectFetch, AScriptLargerThanListedSaysSo) {
    threeSpotsOnTheDisplay();
    QByteArray listing;
    qsizetype size = 0;
    // The listing is rebuilt from the emulator's files in their order, with 002.PRG reported 5
    // bytes shorter than it is.
    for (const auto& [name, data] : emu.state().files) {
        if (name == "002.PRG") size = data.size();
        listing +=
            name + '|' + QByteArray::number(name == "002.PRG" ? data.size() - 5 : data.size()) + "|0\r\n";
    }
    emu.injectFault("dir.cgi", emu::Fault::body(listing));
    q.answerMessage(ask::Ok); // the note
    answerFetch(false);
    const FetchReport r = fetchFromMenu();
    ASSERT_EQ(r.failedFiles.size(), 1);
    // The reason gives the real size first and the listed size second, and the row stays empty.
    EXPECT_EQ(r.failedFiles[0], QStringLiteral("002.PRG (") + text(1457).arg(size).arg(size - 5) + u')');
    EXPECT_TRUE(st.Schedule.TabPRG[1].list.isEmpty());
}

TEST_F(ProjectFetch, AStoredTextThatCannotBeReadIsNamedAndLeftEmpty) {
    addStoredTextSpot(QStringLiteral("Tekst"), 4);
    storeOnDisplay(st);
    emu.injectFault("texta", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::Ok);
    answerFetch(false);
    fetchFromMenu();
    // The spot keeps its text setting switched on with an empty string, and a note is given.
    EXPECT_TRUE(st.Schedule.TabPRG[0].pText.active);
    EXPECT_TRUE(st.Schedule.TabPRG[0].pText.str.isEmpty());
    EXPECT_EQ(q.asked()[0].text, text(1227).arg(5));
}

// --- what the menu's fetch asks first ---

TEST_F(ProjectFetch, FromTheMenuUnsavedEditsAreAskedAboutFirstAndNoKeepsThem) {
    threeSpotsOnTheDisplay();
    anOlderProjectInTheProgram();
    // With unsaved edits the first question is text 620. Answering No stops before any request and
    // leaves the old project and its edit flag as they were.
    st.Edycja = true;
    emu.clearRequests();
    q.answerMessage(ask::No);
    EXPECT_EQ(fetchFromMenu().result, FetchResult::NotFetched);
    EXPECT_EQ(q.asked()[0].text, text(620));
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("old"));
    EXPECT_TRUE(st.Edycja);
}

TEST_F(ProjectFetch, WithoutAConnectionOrInsideAnotherExchangeNothingIsRequested) {
    threeSpotsOnTheDisplay();
    emu.clearRequests();
    // When offline, a single message, text 687, is shown and nothing is fetched.
    st.LEDOnline = false;
    q.answerMessage(ask::Ok);
    EXPECT_EQ(fetchFromMenu().result, FetchResult::NotFetched);
    EXPECT_EQ(q.asked().back().text, text(687));

    st.LEDOnline = true;
    // Inside another exchange the fetch returns at once, asks nothing, and leaves busy set.
    link.busy = true;
    const auto asked = q.asked().size();
    EXPECT_EQ(fetchFromMenu().result, FetchResult::NotFetched);
    EXPECT_EQ(q.asked().size(), asked);
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(link.busy) << "the running exchange keeps its guard";
}

// --- the size and version read again ---

TEST_F(ProjectFetch, SizeAndVersionAreTakenOnlyWhenTheyFit) {
    struct Case {
        int width, height, version;
        QByteArray cpu;
        int wantX, wantY, wantVersion;
    };
    const Case cases[] = {
        {128, 32, 150, "ARM", 128, 32, 150},       // taken
        {0, 32, 150, "ARM", 64, 64, 150},          // a width of 0 is no size
        {100000, 32, 150, "ARM", 64, 64, 150},     // far beyond any display
        {127, 3, 150, "ARM", 64, 64, 150},         // an LED count the packed frames cannot carry
        {160, 16, -5, "ARM", 160, 16, 104},        // a negative version is none
        {160, 16, 123456789, "ARM", 160, 16, 104}, // nor a huge one
    };
    for (const Case& c : cases) {
        // Each case starts from 64x64 and version 104, so a rejected value shows up as the old
        // value kept.
        st.LedX = 64;
        st.LedY = 64;
        st.VersionLed = 104;
        emu.update([&](emu::ControllerState& s) {
            s.width = c.width;
            s.height = c.height;
            s.version = c.version;
            s.cpu = c.cpu;
        });
        DisplayCommands commands(st, q, timings);
        readSizeAndVersion(st, commands);
        // Size and version are judged separately: a rejected version keeps 104 while 160x16 is
        // still taken. The CPU text is taken in every case.
        EXPECT_EQ(st.LedX, c.wantX) << c.width;
        EXPECT_EQ(st.LedY, c.wantY) << c.height;
        EXPECT_EQ(st.VersionLed, c.wantVersion) << c.version;
        EXPECT_EQ(st.CPU_LED, QString::fromLatin1(c.cpu));
    }
    // A 500-character CPU name must come back no longer than 80 characters.
    emu.update([](emu::ControllerState& s) { s.cpu = QByteArray(500, 'x'); });
    DisplayCommands commands(st, q, timings);
    readSizeAndVersion(st, commands);
    EXPECT_LE(st.CPU_LED.size(), 80);
}

} // namespace
