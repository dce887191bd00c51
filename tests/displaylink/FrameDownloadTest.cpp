// Downloading a fetched project's frames from an emulated display: which files are asked
// for, what the transfer window shows, what is stored and what never is.
#include "tests/displaylink/FetchFixture.h"

#include "base/core/ByteCountText.h"
#include "frames/core/FramePacking.h"
#include "project/core/ProjectBudget.h"

namespace {

using Names = std::vector<QByteArray>;
using Quirks = emu::FileQuirks;

// Each test starts from a project already fetched from the display, with the fetch's own questions
// and requests cleared.
class FrameDownload : public FetchFixture {
protected:
    // count spots on the display, those numbered in framed with frames of their own levels;
    // the schedule holds them as a fetch leaves them.
    void fetchedProject(int count, std::vector<int> framed, int frames = 1) {
        // Spots are numbered from 1; char(i) gives each framed spot its own level, so frames
        // stored under the wrong spot would show.
        for (int i = 1; i <= count; ++i) {
            const bool withFrames = std::find(framed.begin(), framed.end(), i) != framed.end();
            if (withFrames)
                addFramesSpot(QStringLiteral("Spot %1").arg(i), frames, char(i));
            else
                addParamSpot(QStringLiteral("Spot %1").arg(i));
        }
        // The display then holds exactly this project, and sent keeps a copy to compare the
        // downloaded frames with.
        storeOnDisplay(st);
        sent = st;
        // The fetch's download offer is declined, so the test drives the download itself.
        answerFetch(false);
        ASSERT_EQ(fetchFromMenu().result, FetchResult::Fetched);
        q.clear();
        emu.clearRequests();
    }

    // The frame files asked for, in order.
    Names frameRequests() const {
        // Frame files are every target that is not an ask.cgi command.
        Names out;
        for (const QByteArray& t : targets())
            if (!t.startsWith("/ask.cgi")) out.push_back(t);
        return out;
    }

    MainState sent;
};

TEST_F(FrameDownload, TheMenuAsksAndOnlyAConnectedDisplayIsAsked) {
    st.LEDOnline = false;
    q.answerMessage(ask::Ok);
    // Offline, only an OK message is shown and the menu reports no run.
    EXPECT_FALSE(mnLED6Click(st, q));
    EXPECT_EQ(q.asked().back().text, text(687));

    st.LEDOnline = true;
    // With Edycja set, question 688 is asked instead, and Yes makes the menu go on.
    st.Edycja = true;
    q.answerMessage(ask::Yes);
    EXPECT_TRUE(mnLED6Click(st, q));
    EXPECT_EQ(q.asked().back().text, text(688));

    st.Edycja = false;
    q.answerMessage(ask::No);
    EXPECT_FALSE(mnLED6Click(st, q));
    EXPECT_EQ(q.asked().back().text, text(689));
    EXPECT_EQ(q.asked().back().caption, text(132));
    // None of the three branches sends a request; the menu only asks.
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(FrameDownload, EachSpotWithFramesGetsTheFileOfItsOwnNumber) {
    // Spots 1 and 3 carry frames; spot 2 has none, so no file is asked for it.
    fetchedProject(3, {1, 3});
    const DownloadReport r = download();

    EXPECT_EQ(r.result, DownloadResult::Done);
    EXPECT_EQ(r.queued, 2);
    EXPECT_EQ(r.stored, 2);
    EXPECT_TRUE(r.displayOn);
    // The length 9 keeps the NUL after each name.
    EXPECT_EQ(frameRequests(), (Names{QByteArray("/001.ANM", 9), QByteArray("/003.ANM", 9)}));
    EXPECT_EQ(st.Schedule.TabPRG[0].anim.bytes, sent.Schedule.TabPRG[0].anim.bytes);
    EXPECT_EQ(st.Schedule.TabPRG[2].anim.bytes, sent.Schedule.TabPRG[2].anim.bytes);
    EXPECT_EQ(st.Schedule.TabPRG[2].size_anim, sent.Schedule.TabPRG[2].size_anim);
    EXPECT_TRUE(st.Schedule.TabPRG[1].anim.isEmpty());

    // The window: the queue of two, the labels, then "OK" and hidden.
    EXPECT_EQ(view.logA.mid(0, 2), (QStringList{"Spot 1", "Spot 3"}));
    // The first two queue lines are the spot names, and kQueueTrailingLines more follow them.
    EXPECT_EQ(view.logA.size(), 2 + kQueueTrailingLines);
    // 64 x 64 LEDs at 3 bytes each: 12,288 bytes for the one frame.
    EXPECT_EQ(view.logB.value(0), StopniowanieBajtow(64 * 64 * 3));
    EXPECT_EQ(view.label1History.front(), text(681) + QStringLiteral(" Spot 1"));
    EXPECT_EQ(view.label1History.back(), text(681) + QStringLiteral(" Spot 3"));
    EXPECT_EQ(view.labels[TransferView::Label4], text(682));
    // One advance at the start plus one for each file.
    EXPECT_EQ(view.nexts, 1 + 2);
    EXPECT_EQ(view.shows, 1);
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(view.button, QStringLiteral("OK"));
    // d_sum totals both files, 24,576 bytes, and d_sumd reaches it once all of them have arrived.
    EXPECT_EQ(link.transfer.d_sum, 2 * 64 * 64 * 3);
    EXPECT_EQ(link.transfer.d_sumd, link.transfer.d_sum);
    EXPECT_EQ(status.activity, QStringLiteral("-"));
    EXPECT_TRUE(q.asked().empty());
    // ledoff and leddataon come before each file, and the end switches the display back with ledon
    // then leddataoff.
    EXPECT_EQ(commands(), (Names{"ledoff", "leddataon", "ledoff", "leddataon", "ledoff", "leddataon", "ledon",
                                 "leddataoff"}));
}

TEST_F(FrameDownload, TheQueueShowsThePackedSizeOfTheDepth) {
    st.LedType = ltR8;
    st.LedX = 128;
    st.LedY = 32;
    emu.update([](emu::ControllerState& s) {
        s.ledType = ltR8;
        s.width = 128;
        s.height = 32;
    });
    // One 128 x 32 frame at 3 bytes is 12,288 bytes; at ltR8 it packs to 1536, an eighth of that,
    // which the queue and the second bar show.
    fetchedProject(1, {1}, 1); // AnimSize 12288
    download();
    EXPECT_EQ(view.logB.value(0), StopniowanieBajtow(1536));
    EXPECT_EQ(view.ranges[TransferView::ProgressBar2], 1536);
    // What is stored is the packed upload unpacked again, not the original bytes.
    EXPECT_EQ(st.Schedule.TabPRG[0].anim.bytes,
              unpackFromDisplay(packForDisplay(sent.Schedule.TabPRG[0].anim), 128, 32, ltR8).bytes);
}

TEST_F(FrameDownload, AProjectWithoutFramesIsToldAndTheDisplaySwitchedOn) {
    // No spot has frames: message 680 is shown and no window opens, but the display is still
    // switched on.
    fetchedProject(2, {});
    q.answerMessage(ask::Ok);
    const DownloadReport r = download();
    EXPECT_EQ(r.result, DownloadResult::Nothing);
    EXPECT_EQ(q.asked().back().text, text(680));
    EXPECT_EQ(commands(), (Names{"ledoff", "leddataon", "ledon", "leddataoff"}));
    EXPECT_EQ(view.shows, 0);
    EXPECT_TRUE(emu.state().ledOn);
}

TEST_F(FrameDownload, CancelDuringTheSecondOfFourStoresItAndEnds) {
    fetchedProject(4, {1, 2, 3, 4});
    // Cancel is set only while the window is up and the label names Spot 2, so file 2 still
    // completes and is stored, and files 3 and 4 are never asked for.
    view.onLabel1 = [this](const QString& t) {
        if (view.shown && t.endsWith(QStringLiteral("Spot 2"))) view.cancel = true;
    };
    const DownloadReport r = download();
    EXPECT_EQ(r.result, DownloadResult::Cancelled);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(frameRequests(), (Names{QByteArray("/001.ANM", 9), QByteArray("/002.ANM", 9)}));
    EXPECT_EQ(st.Schedule.TabPRG[1].anim.bytes, sent.Schedule.TabPRG[1].anim.bytes);
    EXPECT_TRUE(st.Schedule.TabPRG[2].anim.isEmpty());
    EXPECT_TRUE(r.displayOn);
    EXPECT_EQ(commands().back(), "leddataoff");
}

// One frame file fails: nothing of it is stored; a 401 ends the download.
struct FileFailure {
    const char* name;
    Quirks::Fault fault;
    int expectedText; // of the message
    DownloadResult result;
    int requested; // frame files asked for
};

class FrameDownloadFailure : public FrameDownload, public ::testing::WithParamInterface<FileFailure> {};

TEST_P(FrameDownloadFailure, StoresNothingOfThatFileAndTellsTheOperator) {
    const FileFailure& c = GetParam();
    fetchedProject(3, {1, 2, 3});
    // Row 2 gets frames of its own beforehand, so that storing nothing of the failed file shows as
    // these bytes left unchanged.
    st.Schedule.TabPRG[1].anim = FrameStream{64, 64, ltRGB4096, QByteArray(64 * 64 * 3, 9)};
    const QByteArray before = st.Schedule.TabPRG[1].anim.bytes;
    // Only 002.ANM misbehaves; 001 and 003 are served normally.
    emu.update([&](emu::ControllerState& s) { s.quirks.perFile["002.ANM"] = c.fault; });
    q.answerMessage(ask::Ok);
    const DownloadReport r = download();

    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.failedFiles, QStringList{QStringLiteral("002.ANM")});
    EXPECT_EQ(st.Schedule.TabPRG[1].anim.bytes, before);
    EXPECT_EQ(int(frameRequests().size()), c.requested);
    // Every other file that was asked for is stored, so stored is one fewer than requested.
    EXPECT_EQ(r.stored, c.requested - 1);
    ASSERT_EQ(q.asked().size(), 1u);
    const QString& told = q.asked()[0].text;
    switch (c.expectedText) {
    case 684:
        // The not-found message names the file in lower case.
        EXPECT_EQ(told, text(684) + QStringLiteral(" Spot 2 ") + text(685) + QStringLiteral(": 002.anm"));
        break;
    case 1229:
        // The numbers are 6,143 bytes received against 12,288 expected: half a frame less one
        // byte, against one whole frame.
        EXPECT_EQ(told, text(1229)
                            .arg(QStringLiteral("002.ANM"), QStringLiteral("Spot 2"))
                            .arg(64 * 64 * 3 / 2 - 1)
                            .arg(64 * 64 * 3));
        break;
    default:
        // Other texts are compared only up to their first % placeholder.
        EXPECT_TRUE(told.startsWith(text(c.expectedText).section(u'%', 0, 0))) << told.toStdString();
    }
    EXPECT_TRUE(r.displayOn);
    EXPECT_TRUE(emu.state().ledOn);
}

// Unauthorized stops the whole download after file 2, so file 3 is never requested; the other
// faults let the download go on through all three files.
INSTANTIATE_TEST_SUITE_P(
    , FrameDownloadFailure,
    ::testing::Values(FileFailure{"NotFound", Quirks::Fault::NotFound, 684, DownloadResult::Done, 3},
                      FileFailure{"Short", Quirks::Fault::Short, 1229, DownloadResult::Done, 3},
                      FileFailure{"Truncated", Quirks::Fault::Truncated, 1230, DownloadResult::Done, 3},
                      FileFailure{"Unauthorized", Quirks::Fault::Unauthorized, 686, DownloadResult::Stopped,
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDownload, AFileLargerThanItsScriptSaysIsNotTaken) {
    fetchedProject(1, {1});
    // Two extra frames are appended, while the script announces one.
    emu.update(
        [](emu::ControllerState& s) { s.files[1].second += QByteArray(64 * 64 * 3 * 2, 1); }); // 001.ANM
    q.answerMessage(ask::Ok);
    const DownloadReport r = download();
    EXPECT_EQ(r.stored, 0);
    EXPECT_TRUE(st.Schedule.TabPRG[0].anim.isEmpty());
    // An over-long file is reported with text 1230, the same text a truncated one gets.
    EXPECT_TRUE(q.asked()[0].text.startsWith(text(1230).section(u'%', 0, 0)));
}

// The row keeps the frames its script announces, so that a send uploads a file that agrees
// with its script: one frame more is dropped and said, one frame fewer refused.
TEST_F(FrameDownload, TheRowKeepsTheFramesItsScriptAnnounces) {
    constexpr qsizetype kFrame = 64 * 64 * 3;
    fetchedProject(2, {1, 2}, 2);
    emu.update([](emu::ControllerState& s) {
        for (auto& [name, data] : s.files) {
            // 001.ANM gets a third frame against two announced; 002.ANM loses one, leaving one of
            // two.
            if (name == "001.ANM") data += QByteArray(kFrame, 5);
            if (name == "002.ANM") data.chop(kFrame);
        }
    });
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::Ok);
    const DownloadReport r = download();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.failedFiles, QStringList{QStringLiteral("002.ANM")});
    const tTabPRG& first = st.Schedule.TabPRG[0];
    EXPECT_EQ(first.anim.bytes, sent.Schedule.TabPRG[0].anim.bytes);
    // size_anim is set back to the announced size, which drops the extra frame.
    EXPECT_EQ(first.size_anim, first.pSize.AnimSize);
    EXPECT_TRUE(st.Schedule.TabPRG[1].anim.isEmpty());
    ASSERT_EQ(q.asked().size(), 2u);
    // Text 1458 reports the extra frame with the numbers 3 and 2.
    EXPECT_EQ(q.asked()[0].text,
              text(1458).arg(QStringLiteral("001.ANM"), QStringLiteral("Spot 1")).arg(3).arg(2));
    EXPECT_EQ(
        q.asked()[1].text,
        text(1229).arg(QStringLiteral("002.ANM"), QStringLiteral("Spot 2")).arg(kFrame).arg(2 * kFrame));
}

TEST_F(FrameDownload, ADisplayThatStopsAnsweringEndsTheDownloadWithTheDisplayAskedToSwitchOn) {
    fetchedProject(3, {1, 2, 3});
    // onNext with 2 fires after the first file is done, so only that file is stored.
    view.onNext = [this](int n) {
        if (n == 2) emu.setRefusing(true); // after the first file
    };
    q.answerMessage(ask::No); // "ledoff=0" before the second file: no retry
    q.answerMessage(ask::No); // "leddataon=0"
    q.answerMessage(ask::Ok); // stopped answering
    q.answerMessage(ask::No); // "ledon=0"
    q.answerMessage(ask::No); // "leddataoff=0"
    q.answerMessage(ask::Ok); // it may stay dark
    const DownloadReport r = download();
    EXPECT_EQ(r.result, DownloadResult::Stopped);
    EXPECT_EQ(r.stored, 1);
    EXPECT_FALSE(r.displayOn);
    ASSERT_EQ(q.asked().size(), 6u);
    // The third question, that the display stopped answering, is compared only up to its first
    // parenthesis.
    EXPECT_TRUE(q.asked()[2].text.startsWith(text(1231).section(u'(', 0, 0)));
    EXPECT_EQ(q.asked()[3].text, text(630));
    EXPECT_EQ(q.asked()[5].text, text(1235));
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(status.activity, text(1232)) << "the status bar keeps saying the download failed";
}

// Frames reach the spot they were asked for even when rows move, rather than whatever row now has
// that index.
TEST_F(FrameDownload, FramesFollowTheirSpotWhenTheScheduleChangesMeanwhile) {
    fetchedProject(3, {1, 2, 3});
    view.onNext = [this](int n) {
        if (n != 2) return;
        // After the first file: the operator moves the third spot up and deletes the first.
        TabPRG_Up(st, 2);
        // Moving row 2 up gives Spot 1, Spot 3, Spot 2; deleting row 0 leaves Spot 3, Spot 2. Spot
        // 1's frames leave with it, yet all three files count as stored.
        TabPrg_Delete(st, 0);
    };
    const DownloadReport r = download();
    EXPECT_EQ(r.stored, 3);
    ASSERT_EQ(st.Schedule.TabPRG_Count, 2);
    EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("Spot 3"));
    EXPECT_EQ(st.Schedule.TabPRG[0].anim.bytes, sent.Schedule.TabPRG[2].anim.bytes);
    EXPECT_EQ(st.Schedule.TabPRG[1].anim.bytes, sent.Schedule.TabPRG[1].anim.bytes);
}

TEST_F(FrameDownload, SpotsThatDidNotComeFromTheDisplayAreNotAskedFor) {
    fetchedProject(1, {1});
    // A spot added locally after the fetch keeps its own frames and is not queued.
    addFramesSpot(QStringLiteral("made here"), 1, 4);
    const QByteArray own = st.Schedule.TabPRG[1].anim.bytes;
    const DownloadReport r = download();
    EXPECT_EQ(r.queued, 1);
    EXPECT_EQ(frameRequests(), (Names{QByteArray("/001.ANM", 9)}));
    EXPECT_EQ(st.Schedule.TabPRG[1].anim.bytes, own);
}

TEST_F(FrameDownload, InsideAnotherExchangeOrWithoutAConnectionNothingRuns) {
    fetchedProject(1, {1});
    // While another exchange is busy, the download neither asks anything nor sends any request.
    link.busy = true;
    EXPECT_EQ(download().result, DownloadResult::NotRun);
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(q.asked().empty());
    link.busy = false;
    st.LEDOnline = false;
    q.answerMessage(ask::Ok);
    EXPECT_EQ(download().result, DownloadResult::NotRun);
    EXPECT_EQ(q.asked().back().text, text(687));
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(FrameDownload, TheProgressReportLetsEventsThroughInEveryMode) {
    link.transfer = {4096, 0, 0, 4096, QStringLiteral("x")};
    int events = 0;
    status.onEvents = [&] { ++events; };
    // Mode 1 lets events through once but leaves the progress alone; mode 0 also sets d_postep and
    // the first bar to the count given.
    IdHTTP1Work2(link.transfer, view, status, 1, 100);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(link.transfer.d_postep, 0) << "only mode 0 reports progress";
    IdHTTP1Work2(link.transfer, view, status, 0, 2048);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(link.transfer.d_postep, 2048);
    EXPECT_EQ(view.values[TransferView::ProgressBar1], 2048);
}

} // namespace

namespace {

// A small project budget for one test.
struct SmallBudget {
    // The budget holds for this object's lifetime; the destructor sets 0 back so later tests do
    // not run under it.
    explicit SmallBudget(std::int64_t bytes) { setProjectBudgetForTest(bytes); }
    ~SmallBudget() { setProjectBudgetForTest(0); }
};

} // namespace

TEST_F(FrameDownload, FramesOverTheProjectsBudgetAreRefusedInSecondsAndTheOthersStored) {
    // Two spots of 25 frames at 12,288 bytes each: 307,200 bytes a spot.
    fetchedProject(2, {1, 2}, 25);
    const std::int64_t oneSpot = std::int64_t(64) * 64 * 3 * 25; // a level byte per LED and colour
    // A budget of 460,800 bytes: the first spot fits, and the second would bring the total to
    // 614,400, over the limit.
    const SmallBudget budget(oneSpot + oneSpot / 2);               // room for one spot, not two
    q.answerMessage(ask::Ok);
    const DownloadReport r = download();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(st.Schedule.TabPRG[0].anim.bytes, sent.Schedule.TabPRG[0].anim.bytes);
    EXPECT_TRUE(st.Schedule.TabPRG[1].anim.isEmpty());
    ASSERT_EQ(q.asked().size(), 1u);
    // The refusal names the display's size.
    EXPECT_TRUE(q.asked()[0].text.contains(QStringLiteral("64 x 64"))) << q.asked()[0].text.toStdString();
    EXPECT_TRUE(r.displayOn);
}
