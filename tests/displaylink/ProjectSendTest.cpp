// Sending a project to an emulated display: the files it gets, in order and byte for byte,
// what the transfer window shows, and every way the send can end.
#include "tests/displaylink/TransferFixture.h"

#include "base/core/ByteCountText.h"
#include "base/core/Cp1250.h"
#include "displaylink/core/HttpRoutines.h"
#include "frames/core/FramePacking.h"
#include "project/core/SpotPictures.h"

#include <QRegularExpression>

namespace {

using Names = std::vector<QByteArray>;

// Upload order for three rows: each row sends its script, frames and picture under the row's
// three-digit number, then the closing script takes the next number (004) and the list comes last.
const Names kThreeRows = {"001.PRG", "001.ANM", "001.jpg", "002.PRG", "002.ANM",  "002.jpg",
                          "003.PRG", "003.ANM", "003.jpg", "004.PRG", "spoty.inc"};

// Plain fixture for the single-case tests; every emulator, view, status and question object they
// use comes from TransferFixture.
class ProjectSend : public TransferFixture {};

// --- a whole send ---

struct DepthCase {
    TLedType type;
    std::int64_t anmBytes; // one frame of 64 x 64
    // The size the transfer window prints for one packed frame. For example, 12288 bytes divided
    // by 1024 is printed as "12.00kb".
    const char* sizeText;
};

// Gives each colour depth a readable name for test names and failure output; any other value gives
// "Unknown".
const char* depthName(TLedType t) {
    switch (t) {
    case ltRGB4096:
        return "RGB4096";
    case ltRG64:
        return "RG64";
    case ltR8:
        return "R8";
    }
    return "Unknown";
}

// The case's name wherever gtest shows a parameter, not its bytes.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << depthName(c.type);
}

// Runs the whole-send test once per colour depth listed in the instantiation below.
class ProjectSendDepth : public TransferFixture, public ::testing::WithParamInterface<DepthCase> {};

// One send of a three-row project, checked end to end. Every uploaded file is compared byte for
// byte, along with the display commands, the window's queue and totals, the final window text and
// which questions were asked.
TEST_P(ProjectSendDepth, EveryRowSendsScriptFramesAndPictureThenTheClosingScriptAndTheList) {
    const DepthCase c = GetParam();
    // Sets the depth on both the project and the emulated controller, so that the depth check
    // before the send passes.
    st.LedType = c.type;
    emu.update([&](emu::ControllerState& s) { s.ledType = c.type; });
    // The name has a non-ASCII letter so that the script test below can show it is written in
    // Windows-1250, not UTF-8. The first count is the number of frames.
    addFramesSpot(QString::fromUtf8("Złota reklama"), 1, 5);
    addParamSpot(QStringLiteral("Zegar"));
    // Two frames, so the third row's frame file is twice one frame's size.
    addFramesSpot(QStringLiteral("Obraz"), 2, 3, stObrazek);
    // Marks the project as having unsaved edits; the last check shows the send leaves this flag
    // set.
    st.Edycja = true;

    // Queues a yes to the first question, which the send asks before it touches the display.
    confirmSend();
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::Sent);
    EXPECT_EQ(r.rowsSent, 3);
    EXPECT_TRUE(r.failedFiles.isEmpty());
    EXPECT_TRUE(r.displayOn);
    EXPECT_TRUE(r.restarted);
    // Compares the full list of uploads in the order the emulator received them, so a missing,
    // extra or reordered file fails here.
    EXPECT_EQ(uploads(emu), kThreeRows);

    const auto& rows = st.Schedule.TabPRG;
    // Scripts: the lines in Windows-1250, CR LF each.
    EXPECT_EQ(file(emu, "001.PRG"), cp1250::encode(rows[0].list.join(QStringLiteral("\r\n"))) + "\r\n");
    // The name, encoded, must appear as its own CR LF line, which checks that the name is encoded
    // and not sent as UTF-8.
    EXPECT_TRUE(file(emu, "001.PRG").contains("NAME=Z\xb3ota reklama\r\n"));
    EXPECT_EQ(file(emu, "002.PRG"), cp1250::encode(rows[1].list.join(QStringLiteral("\r\n"))) + "\r\n");
    // Frames packed for the depth; a parameter spot's file is empty.
    EXPECT_EQ(file(emu, "001.ANM").size(), c.anmBytes);
    // The frame file must match the packing routine's output for this depth, so the send may not
    // do its own packing.
    EXPECT_EQ(file(emu, "001.ANM"), packForDisplay(FrameStream{64, 64, c.type, rows[0].anim.bytes}));
    EXPECT_EQ(file(emu, "002.ANM"), QByteArray());
    EXPECT_EQ(file(emu, "003.ANM").size(), 2 * c.anmBytes);
    // Pictures are JPEGs; the closing script and the list follow the last row.
    for (const char* jpg : {"001.jpg", "002.jpg", "003.jpg"})
        EXPECT_TRUE(file(emu, jpg).startsWith("\xff\xd8\xff")) << jpg;
    // The picture must be the same bytes that CreateListViewSpot builds for row 0.
    EXPECT_EQ(file(emu, "001.jpg"), CreateListViewSpot(st, 0));
    EXPECT_EQ(file(emu, "004.PRG"), "ENDPROGRAM\r\n");
    // The list built for 3 rows, since the closing script is not counted as a row.
    EXPECT_EQ(file(emu, "spoty.inc"), CreateListViewHTML(3));

    // The display: off and taking data during the uploads, then on, data off, restarted.
    EXPECT_EQ(commands(), (Names{"ledoff", "leddataon", "ledon", "leddataoff", "restart"}));
    const auto s = emu.state();
    EXPECT_TRUE(s.ledOn);
    EXPECT_FALSE(s.dataOn);
    // Exactly one restart, sent after the data input was switched off.
    EXPECT_EQ(s.restarts, 1);

    // The queue as the window lists it, sizes of the packed frames; the totals.
    EXPECT_EQ(view.logA.mid(0, 3), (QStringList{QString::fromUtf8("Złota reklama"), "Zegar", "Obraz"}));
    // The second column shows sizes: one frame's text, "Param" for the parameter spot, and for the
    // picture spot its two frames (for RG64, 2 × 3072 bytes printed as "6.00kb").
    EXPECT_EQ(view.logB.mid(0, 3),
              (QStringList{QString::fromLatin1(c.sizeText), "Param", StopniowanieBajtow(2 * c.anmBytes)}));
    // The queue ends with a fixed number of lines after the rows, and the last of them is a single
    // space.
    EXPECT_EQ(view.logA.size(), 3 + kQueueTrailingLines);
    EXPECT_EQ(view.logA.back(), QStringLiteral(" "));
    // The totals count only frame bytes: 1 frame + 0 for the parameter spot + 2 frames = 3 frames.
    // For RGB4096 that is 36864 bytes, and all of them are counted as sent.
    EXPECT_EQ(link.transfer.d_sum, 3 * c.anmBytes);
    EXPECT_EQ(link.transfer.d_sumd, 3 * c.anmBytes);
    // One step to start and one per row.
    EXPECT_EQ(view.nexts, 1 + 3);
    EXPECT_EQ(view.label1History.front(), text(736) + QString::fromUtf8(" Złota reklama"));
    EXPECT_EQ(view.button, QStringLiteral("OK"));
    // The window stays to say it worked, and what went.
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.shows, 1);
    // The final text is filled in with the row count and the total frame size in printed form.
    EXPECT_EQ(view.result, text(1208).arg(3).arg(StopniowanieBajtow(3 * c.anmBytes)));
    EXPECT_EQ(status.activity, QStringLiteral("-"));
    EXPECT_EQ(status.item, QStringLiteral("-"));

    // Only the first question was asked, and the project's edits are still unsaved.
    EXPECT_EQ(q.asked().size(), 1u);
    // The only question is the one confirmSend answered; a clean send asks nothing more.
    EXPECT_EQ(q.asked()[0].text, text(789));
    EXPECT_TRUE(st.Edycja);
}

// Each case gives a depth, the bytes of one 64 × 64 frame and its printed size: 12288, 3072 and
// 1536 bytes are 3, 0.75 and 0.375 bytes per pixel of 4096.
INSTANTIATE_TEST_SUITE_P(, ProjectSendDepth,
                         ::testing::Values(DepthCase{ltRGB4096, 12288, "12.00kb"},
                                           DepthCase{ltRG64, 3072, "3.00kb"},
                                           DepthCase{ltR8, 1536, "1.50kb"}),
                         [](const auto& info) { return std::string(depthName(info.param.type)); });

// Checks the wire form of one upload, using a one-row project.
TEST_F(ProjectSend, EachFileIsOneMultipartPostOfTheAgreedForm) {
    addFramesSpot(QStringLiteral("A"), 1);
    confirmSend();
    send();
    std::vector<emu::RecordedRequest> posts;
    for (const auto& r : emu.requests())
        if (r.command == "upload.cgi") posts.push_back(r);
    // One row gives five posts: 001.PRG, 001.ANM, 001.jpg, the closing 002.PRG and spoty.inc.
    ASSERT_EQ(posts.size(), 5u);
    const emu::RecordedRequest& prg = posts[0];
    EXPECT_EQ(prg.method, "POST");
    EXPECT_EQ(prg.target, "/upload.cgi");
    EXPECT_TRUE(prg.authorized);
    // Finds the Content-Type header by its exact name, and gives an empty value if the header is
    // missing, so the match below fails with the header printed.
    const QByteArray type = [&] {
        for (const auto& [n, v] : prg.headers)
            if (n == "Content-Type") return v;
        return QByteArray();
    }();
    // The boundary must be eight uppercase hex digits followed by the fixed suffix. The captured
    // group is used to rebuild the expected body.
    const QRegularExpression form(
        QStringLiteral("^multipart/form-data; boundary=([0-9A-F]{8}_Synapse_boundary)$"));
    const auto m = form.match(QString::fromLatin1(type));
    ASSERT_TRUE(m.hasMatch()) << type.toStdString();
    const QByteArray boundary = m.captured(1).toLatin1();
    // The body has exactly one part, with lowercase "content-disposition" and the field name
    // "File", followed by the script bytes, CR LF and the closing boundary.
    EXPECT_EQ(prg.body, "--" + boundary +
                            "\r\ncontent-disposition: form-data; name=\"File\"; filename=\"001.PRG\"\r\n"
                            "Content-Type: Application/octet-stream\r\n\r\n" +
                            scriptFile(st.Schedule.TabPRG[0].list) + "\r\n--" + boundary + "--\r\n");
    // A fresh boundary for every file.
    EXPECT_FALSE(posts[1].body.startsWith("--" + boundary));
}

// Drives the progress callback directly with a set transfer state, so no send is needed.
TEST_F(ProjectSend, ProgressReportOfTheCurrentFileAndTheWhole) {
    // The expected labels read 10 × 1024 as the whole transfer, 2048 as bytes finished before this
    // file, 0 as progress in the file and 4096 as this file's size.
    link.transfer = {10 * 1024, 2048, 0, 4096, QStringLiteral("x")};
    IdFTPWork(link.transfer, view, status, 1024);
    EXPECT_EQ(link.transfer.d_postep, 1024);
    // Current file: 1024 of 4096 bytes, printed as "1.00kb/4.00kb".
    EXPECT_EQ(view.labels[TransferView::Label2], text(677) + QStringLiteral(": 1.00kb/4.00kb"));
    // The whole transfer: 2048 already sent plus 1024 now is 3072 of 10240, printed as
    // "3.00kb/10.00kb".
    EXPECT_EQ(view.labels[TransferView::Label3], text(678) + QStringLiteral(": 3.00kb/10.00kb"));
    EXPECT_EQ(view.values[TransferView::ProgressBar1], 1024);
    EXPECT_EQ(view.values[TransferView::ProgressBar2], 3072);
    // The status bar gets a percentage: 3072 × 100 / 10240 = 30.
    EXPECT_EQ(status.progress.back(), 30);
}

// --- cancel ---

TEST_F(ProjectSend, CancelDuringTheSecondRowEndsAfterItWithAClosedShorterProject) {
    // Five one-frame spots; the third argument differs for each spot.
    for (int i = 1; i <= 5; ++i)
        addFramesSpot(QStringLiteral("Spot %1").arg(i), 1, char(i));
    // Cancels only when the row label names Spot 2 and the window is visible. The row in progress
    // still finishes, so two rows are sent.
    view.onLabel1 = [this](const QString& t) {
        if (t.endsWith(QStringLiteral("Spot 2")) && view.shown) view.cancel = true;
    };
    confirmSend();
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::Cancelled);
    EXPECT_EQ(r.rowsSent, 2);
    // After a cancel, the closing script takes number 003 and the list still goes, so the display
    // gets a shorter project that is still closed properly.
    EXPECT_EQ(uploads(emu), (Names{"001.PRG", "001.ANM", "001.jpg", "002.PRG", "002.ANM", "002.jpg",
                                   "003.PRG", "spoty.inc"}));
    EXPECT_EQ(file(emu, "003.PRG"), "ENDPROGRAM\r\n");
    // The list counts only the two rows that were sent.
    EXPECT_EQ(file(emu, "spoty.inc"), CreateListViewHTML(2));
    EXPECT_EQ(commands(), (Names{"ledoff", "leddataon", "ledon", "leddataoff", "restart"}));
    EXPECT_TRUE(r.restarted);
    // The result text names the rows sent (2) and the rows in the project (5).
    EXPECT_EQ(view.result, text(1209).arg(2).arg(5));
}

// --- failures ---

// A fault at one step; the answer to the question it raises; how the send must end.
struct FailureCase {
    // Used as the test name and in failure output.
    const char* name;
    const char* command; // the emulator's fault key
    emu::Fault fault;
    int skip;   // requests of that command answered well before the fault
    int answer; // to the question the failure raises
    SendResult result;
    Names uploads;
    Names commands;
    QStringList failedFiles;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectSendFailure : public TransferFixture, public ::testing::WithParamInterface<FailureCase> {};

// Injects one fault at one step of a two-row send, answers the question it raises, and checks how
// the send ends and that the display is left on with data input off.
TEST_P(ProjectSendFailure, IsReportedAndTheDisplayIsSwitchedBackOn) {
    const FailureCase& c = GetParam();
    addFramesSpot(QStringLiteral("A"), 1);
    addFramesSpot(QStringLiteral("B"), 1);
    // Shortens the read timeout so that a no-reply fault ends quickly.
    timings.request.readMs = 300; // a display that never answers
    // The first `skip` requests of the command pass (an upload ignores a line fault), then the
    // fault, once.
    if (c.skip > 0) emu.injectFault(c.command, emu::Fault::of(emu::Fault::Kind::FiveLines), c.skip);
    emu.injectFault(c.command, c.fault, 1);

    confirmSend();
    q.answerMessage(c.answer);
    // Any question after the queued answer gets No, which also turns down a restart after a
    // partial send.
    q.answerAllMessages(ask::No); // a restart of a partial project is not wanted
    const SendReport r = send();

    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(uploads(emu), c.uploads);
    EXPECT_EQ(commands(), c.commands);
    EXPECT_EQ(r.failedFiles, c.failedFiles);
    EXPECT_TRUE(r.displayOn);
    const auto s = emu.state();
    EXPECT_TRUE(s.ledOn);
    EXPECT_FALSE(s.dataOn);
    // After a failed send there is no restart, the status bar is not reset to "-", and both the
    // last question and the window name each missing file.
    if (c.result == SendResult::Failed) {
        EXPECT_EQ(s.restarts, 0);
        EXPECT_NE(status.activity, QStringLiteral("-"));
        // The end names the files that did not arrive.
        const QString last = q.asked().back().text;
        for (const QString& f : c.failedFiles) {
            EXPECT_TRUE(last.contains(f)) << last.toStdString();
            EXPECT_TRUE(view.result.contains(f)) << view.result.toStdString(); // and so does the window
        }
    }
}

// Expected results shared by the failure cases below.
const Names kNoUpload{};
const Names kSwitchedBack{"ledoff", "leddataon", "ledon", "leddataoff"};
// When switching off is refused, leddataon is never sent, but the display is still switched on and
// data input switched off.
const Names kSwitchOffRefused{"ledoff", "ledon", "leddataoff"};
const Names kAllCommands{"ledoff", "leddataon", "ledon", "leddataoff", "restart"};
// Two rows, then the closing script 003.PRG and the list.
const Names kTwoRows = {"001.PRG", "001.ANM", "001.jpg", "002.PRG",
                        "002.ANM", "002.jpg", "003.PRG", "spoty.inc"};
// The same uploads without 002.ANM, which was skipped after a refused password. With skip 4,
// 001.PRG, 001.ANM, 001.jpg and 002.PRG pass and the fifth upload fails.
const Names kTwoRowsWithout002Anm = {"001.PRG", "001.ANM", "001.jpg",  "002.PRG",
                                     "002.jpg", "003.PRG", "spoty.inc"};

using K = emu::Fault::Kind;

// Upload skip counts work like this: skip 2 puts the fault at 001.jpg, skip 6 at 003.PRG and skip
// 7 at spoty.inc, the eighth and last upload. Skipped files are missing from the uploads and are
// listed as failed.
INSTANTIATE_TEST_SUITE_P(, ProjectSendFailure,
                         ::testing::Values(
                             // The display refuses to switch off: no file is written.
                             FailureCase{"SwitchOffRefused",
                                         "ledoff",
                                         emu::Fault::status("ERROR"),
                                         0,
                                         ask::No,
                                         SendResult::NotSent,
                                         kNoUpload,
                                         kSwitchOffRefused,
                                         {}},
                             FailureCase{"DataOnClosed",
                                         "leddataon",
                                         emu::Fault::of(K::Close),
                                         0,
                                         ask::No,
                                         SendResult::NotSent,
                                         kNoUpload,
                                         kSwitchedBack,
                                         {}},
                             // A refused password at the second row's frames, skipped: the rest still goes.
                             FailureCase{"Upload401Skipped",
                                         "upload.cgi",
                                         emu::Fault::of(K::Unauthorized),
                                         4,
                                         ask::Ignore,
                                         SendResult::Failed,
                                         kTwoRowsWithout002Anm,
                                         kSwitchedBack,
                                         {"002.ANM"}},
                             // No reply to the first script, tried again: nothing is lost.
                             FailureCase{"UploadNoReplyRetried",
                                         "upload.cgi",
                                         emu::Fault::of(K::NoReply),
                                         0,
                                         ask::Retry,
                                         SendResult::Sent,
                                         kTwoRows,
                                         kAllCommands,
                                         {}},
                             // The connection closed at the first picture, and the send stopped there.
                             FailureCase{"UploadClosedAborted",
                                         "upload.cgi",
                                         emu::Fault::of(K::Close),
                                         2,
                                         ask::Abort,
                                         SendResult::Failed,
                                         (Names{"001.PRG", "001.ANM"}),
                                         kSwitchedBack,
                                         {"001.jpg"}},
                             // A reply that is not HTTP at the list, skipped.
                             FailureCase{"ListGarbageSkipped",
                                         "upload.cgi",
                                         emu::Fault::of(K::Garbage),
                                         7,
                                         ask::Ignore,
                                         SendResult::Failed,
                                         (Names{kTwoRows.begin(), kTwoRows.end() - 1}),
                                         kSwitchedBack,
                                         {"spoty.inc"}},
                             // 404 for the closing script, skipped.
                             FailureCase{"EndProgram404Skipped",
                                         "upload.cgi",
                                         emu::Fault::of(K::NotFound),
                                         6,
                                         ask::Ignore,
                                         SendResult::Failed,
                                         (Names{"001.PRG", "001.ANM", "001.jpg", "002.PRG", "002.ANM",
                                                "002.jpg", "spoty.inc"}),
                                         kSwitchedBack,
                                         {"003.PRG"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The emulator starts refusing connections partway through, so the second row fails and so does
// switching the display back on.
TEST_F(ProjectSend, RefusedConnectionsMidSendAreReportedAndTheOperatorToldTheDisplayMayStayDark) {
    addFramesSpot(QStringLiteral("A"), 1);
    addFramesSpot(QStringLiteral("B"), 1);
    // The view reports step 2 once the first row is done, so 002.PRG is the first request to be
    // refused.
    view.onNext = [this](int n) {
        if (n == 2) emu.setRefusing(true); // after the first row
    };
    confirmSend();
    q.answerMessage(ask::Abort); // 002.PRG cannot be sent
    q.answerMessage(ask::No);    // "ledon=0": no retry
    q.answerMessage(ask::No);    // "leddataoff=0": no retry
    q.answerMessage(ask::Ok);    // the warning
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::Failed);
    EXPECT_EQ(r.failedFiles, QStringList{"002.PRG"});
    EXPECT_FALSE(r.displayOn);
    EXPECT_FALSE(r.restarted);
    EXPECT_EQ(uploads(emu), (Names{"001.PRG", "001.ANM", "001.jpg"}));
    // Five questions: the confirmation, the abort/retry/ignore for 002.PRG, two retry questions
    // for the switch-back commands, and the warning.
    ASSERT_EQ(q.asked().size(), 5u);
    // An upload failure offers abort, retry or ignore.
    EXPECT_EQ(q.asked()[1].message.buttons, ask::Buttons::AbortRetryIgnore);
    EXPECT_TRUE(q.asked()[1].text.contains(QStringLiteral("002.PRG")));
    EXPECT_EQ(q.asked()[2].text, text(745));
    const QString warning = q.asked()[4].text;
    EXPECT_TRUE(warning.contains(QStringLiteral("002.PRG")));
    EXPECT_TRUE(warning.contains(QString::fromUtf8("wygaszony"))) << warning.toStdString();
    // Confirms the emulated display really stayed off, not just that the report says so.
    EXPECT_FALSE(emu.state().ledOn);
}

// With every connection refused from the start, the first command fails and the send stops there
// without showing the window.
TEST_F(ProjectSend, AnUnreachableDisplayIsAskedAboutOnceAndTheOperatorWarnedItMayStayDark) {
    addFramesSpot(QStringLiteral("A"), 1);
    emu.setRefusing(true);
    confirmSend();
    q.answerMessage(ask::No); // "ledoff=0": no retry
    q.answerMessage(ask::Ok); // the warning
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::NotSent);
    EXPECT_FALSE(r.displayOn);
    // Only one retry question is asked, then the warning; the switch-back steps ask nothing more
    // here.
    EXPECT_EQ(askedTexts(), (std::vector<QString>{text(789), text(745), q.asked().back().text}));
    EXPECT_TRUE(q.asked().back().text.contains(QString::fromUtf8("wygaszony")));
    // The transfer window is never shown, because nothing got past the first command.
    EXPECT_EQ(view.shows, 0);
}

// The display refuses every ledon. Data input must still be switched off, and the operator is
// warned.
TEST_F(ProjectSend, SwitchingOnRefusedAtTheEndStillTurnsTheDataInputOffAndTellsTheOperator) {
    addFramesSpot(QStringLiteral("A"), 1);
    // A count of -1 applies the fault to every ledon request, so a retry would fail too.
    emu.injectFault("ledon", emu::Fault::status("ERROR"), -1);
    confirmSend();
    q.answerMessage(ask::No); // "ledon=0": no retry
    q.answerMessage(ask::Ok); // the warning
    const SendReport r = send();

    // The result reflects the files, so it is Sent even though the display stays off and no
    // restart follows.
    EXPECT_EQ(r.result, SendResult::Sent); // every file arrived
    EXPECT_FALSE(r.displayOn);
    EXPECT_FALSE(r.restarted);
    // No restart is sent after a failed ledon.
    EXPECT_EQ(commands(), (Names{"ledoff", "leddataon", "ledon", "leddataoff"}));
    EXPECT_FALSE(emu.state().dataOn);
    EXPECT_NE(status.activity, QStringLiteral("-"));
    EXPECT_TRUE(q.asked().back().text.contains(QString::fromUtf8("wygaszony")));
}

// A restart that gets no reply must be reported as not done, with a question and a notice, while
// the result stays Sent.
TEST_F(ProjectSend, ARestartThatDoesNotHappenIsToldNotPassedOffAsDone) {
    addFramesSpot(QStringLiteral("A"), 1);
    // Only the first restart request gets no reply; readMs keeps the wait short.
    emu.injectFault("restart", emu::Fault::of(emu::Fault::Kind::NoReply), 1);
    timings.request.readMs = 300;
    confirmSend();
    q.answerMessage(ask::No); // "restart=0": no retry
    q.answerMessage(ask::Ok); // told
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::Sent);
    EXPECT_TRUE(r.displayOn);
    EXPECT_FALSE(r.restarted);
    // Three questions: the confirmation, the retry question (the same text as the other retry
    // questions) and the notice.
    ASSERT_EQ(q.asked().size(), 3u);
    EXPECT_EQ(q.asked()[1].text, text(745));
    EXPECT_NE(status.activity, QStringLiteral("-"));
}

// After a skipped failure, the restart is a yes/no question that names the missing file, and the
// restart happens only on yes.
TEST_F(ProjectSend, APartialProjectIsRestartedOnlyWhenTheOperatorSaysSo) {
    addFramesSpot(QStringLiteral("A"), 1);
    // Only the first upload, 001.PRG, is refused.
    emu.injectFault("upload.cgi", emu::Fault::of(emu::Fault::Kind::Unauthorized), 1);
    confirmSend();
    q.answerMessage(ask::Ignore); // 001.PRG
    // Yes to the restart question, so the emulator counts one restart even though the result is
    // Failed.
    q.answerMessage(ask::Yes);    // restart the partial project
    const SendReport r = send();

    EXPECT_EQ(r.result, SendResult::Failed);
    EXPECT_TRUE(r.restarted);
    EXPECT_EQ(emu.state().restarts, 1);
    const auto& restart = q.asked().back();
    // The restart question uses yes/no buttons, unlike the upload failure question.
    EXPECT_EQ(restart.message.buttons, ask::Buttons::YesNo);
    EXPECT_TRUE(restart.text.contains(QStringLiteral("001.PRG")));
}

// --- before anything is sent ---

TEST_F(ProjectSend, NoAnswersNothing) {
    addFramesSpot(QStringLiteral("A"), 1);
    // No to the first question: nothing is sent and the window never opens.
    q.answerMessage(ask::No);
    EXPECT_EQ(send().result, SendResult::NotSent);
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(view.shows, 0);
}

// A row whose frames are empty needs a separate yes; saying no stops the send before any request.
TEST_F(ProjectSend, FramesNeverFetchedAreSentOnlyWhenTheOperatorAgrees) {
    addFramesSpot(QStringLiteral("A"), 1);
    // An empty frame stream stands for frames that were never fetched from the display.
    st.Schedule.TabPRG[0].anim = FrameStream{}; // a fetched project whose frames stayed on the display
    confirmSend();
    q.answerMessage(ask::No);
    EXPECT_EQ(send().result, SendResult::NotSent);
    // The last question asked is the one about missing frames.
    EXPECT_EQ(q.asked().back().text, text(735));
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(view.shows, 0);
}

// The busy flag blocks a send both when it is set beforehand and when a send is started from
// inside a running one.
TEST_F(ProjectSend, ASecondExchangeCannotStartInsideARunningOne) {
    addFramesSpot(QStringLiteral("A"), 1);
    // With the flag already set, the send returns without asking anything or sending any request.
    link.busy = true;
    EXPECT_EQ(send().result, SendResult::NotSent);
    EXPECT_TRUE(q.asked().empty());
    EXPECT_TRUE(emu.requests().empty());

    // While a send runs, the flag is held; a send started from its event loop does nothing.
    link.busy = false;
    SendReport inner;
    bool innerRan = false;
    // Runs once from the send's event processing and starts a nested send while the outer one
    // holds the flag.
    status.onEvents = [&] {
        if (innerRan) return;
        innerRan = true;
        EXPECT_TRUE(link.busy);
        inner = send();
    };
    confirmSend();
    EXPECT_EQ(send().result, SendResult::Sent);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(inner.result, SendResult::NotSent);
    EXPECT_FALSE(link.busy);
    // The nested send asked nothing, so only the outer confirmation was asked.
    EXPECT_EQ(q.asked().size(), 1u);
}

// The send works from a copy of the project taken when it starts, so edits made during the
// transfer do not change what is uploaded.
TEST_F(ProjectSend, EditsWhileSendingDoNotReachTheDisplay) {
    addFramesSpot(QStringLiteral("A"), 1);
    addFramesSpot(QStringLiteral("B"), 1);
    // Row B's script bytes are taken before the send starts, to compare with what arrives.
    const QByteArray scriptB = scriptFile(st.Schedule.TabPRG[1].list);
    status.onEvents = [this] {
        // The operator deletes, renames and adds while the first row goes.
        if (st.Schedule.TabPRG_Count != 2) return;
        TabPrg_Delete(st, 1);
        st.Schedule.TabPRG[0].list[1] = QStringLiteral("NAME=changed");
        TabPRG_AddNew(st, stText, QStringLiteral("C"));
        TabPRG_AddNew(st, stText, QStringLiteral("D"));
    };
    confirmSend();
    EXPECT_EQ(send().result, SendResult::Sent);
    EXPECT_EQ(uploads(emu), (Names{"001.PRG", "001.ANM", "001.jpg", "002.PRG", "002.ANM", "002.jpg",
                                   "003.PRG", "spoty.inc"}));
    // 002.PRG is the deleted row B, sent unchanged, and two rows are sent even though the project
    // now has three.
    EXPECT_EQ(file(emu, "002.PRG"), scriptB);
    EXPECT_FALSE(file(emu, "001.PRG").contains("changed"));
}

// --- sending without a connection: the search first ---

class ProjectSendSearch : public TransferFixture {
protected:
    // The program starts with no connection and no password. The display search is replaced by a
    // callback that points at a second emulator, found, so the fixture's emu must get no requests.
    void SetUp() override {
        TransferFixture::SetUp();
        ASSERT_TRUE(found.start());
        st.LEDOnline = false;
        st.Password.clear();
        addFramesSpot(QStringLiteral("A"), 1);
        st.Edycja = true;
        // Each call is counted. When finds is set, the callback fills in the scan record with
        // found's address, credentials, size, version and CPU text.
        findDisplay = [this](QString&) {
            ++searches;
            // With finds cleared, the search reports nothing found.
            if (!finds) return false;
            tLedSkan& d = link.LedSkan;
            d.Host = QStringLiteral("Hall");
            d.IP = {127, 0, 0, 1};
            d.Port = found.port();
            d.IPs = QString::fromLatin1(found.addressText());
            d.User = QString::fromLatin1(kUser);
            d.Pass = QString::fromLatin1(kPassword);
            d.X = foundX;
            d.Y = foundY;
            // The confirmation text shows this version number as "1.04".
            d.Version = 104;
            d.CPU = QStringLiteral("CPU");
            return true;
        };
    }

    // Answers the send confirmation and then yes to connecting first.
    void confirmSearch() {
        confirmSend();
        q.answerMessage(ask::Yes); // connect first
    }

    // The display the search finds; it uses the fixture's user and password.
    emu::ControllerEmulator found{kUser, kPassword};
    bool finds = true;
    // The found display's size, which defaults to the project's 64 × 64; the size test changes it.
    int foundX = 64, foundY = 64;
    int searches = 0;
};

// The project goes to the display that was found, while the program's own connection state,
// password and edit flag stay as they were.
TEST_F(ProjectSendSearch, TheFoundDisplayGetsTheProjectAndTheProgramStaysUnconnected) {
    confirmSearch();
    q.answerMessage(ask::Ok); // the found display's data, "press OK"
    EXPECT_EQ(send().result, SendResult::Sent);
    EXPECT_EQ(searches, 1);
    ASSERT_EQ(q.asked().size(), 3u);
    EXPECT_EQ(q.asked()[1].text, text(728));
    // The found display's details start with its host name and IP and end with the closing text.
    EXPECT_TRUE(q.asked()[2].text.startsWith(text(621) + QStringLiteral(" Hall IP:")));
    EXPECT_TRUE(q.asked()[2].text.endsWith(text(732)));
    // Texts that end in their own colon get no second one.
    EXPECT_TRUE(q.asked()[2].text.contains(text(624) + QStringLiteral(" 1.04\r\n") + text(625) +
                                           QStringLiteral(" CPU")))
        << q.asked()[2].text.toStdString();
    // Labels whose texts already end in a colon must not get a second one.
    EXPECT_FALSE(q.asked()[2].text.contains(QStringLiteral("::")));
    EXPECT_EQ(uploads(found).size(), 5u);
    // The colour depth is read first, and then the send's usual command sequence follows.
    EXPECT_EQ(commands(found),
              (Names{"getledtype", "ledoff", "leddataon", "ledon", "leddataoff", "restart"}));
    EXPECT_TRUE(emu.requests().empty());
    // The found display is used for this send only; the program stays unconnected with an empty
    // password.
    EXPECT_FALSE(st.LEDOnline);
    EXPECT_TRUE(st.Password.isEmpty());
    EXPECT_TRUE(st.Edycja);
}

// When nothing is found, the send stops after the closing text without contacting any display.
TEST_F(ProjectSendSearch, NothingFoundOrGivenUp) {
    finds = false;
    confirmSearch();
    q.answerMessage(ask::Ok);
    EXPECT_EQ(send().result, SendResult::NotSent);
    EXPECT_EQ(q.asked().back().text, text(733));
    // The found emulator gets no request at all.
    EXPECT_TRUE(found.requests().empty());
}

// A size mismatch is refused before any request, and the message shows both sizes, the project's
// first.
TEST_F(ProjectSendSearch, ADisplayOfAnotherSizeIsRefusedWithBothSizes) {
    foundX = 128;
    foundY = 32;
    confirmSearch();
    q.answerMessage(ask::Ok);
    EXPECT_EQ(send().result, SendResult::NotSent);
    const QString t = q.asked().back().text;
    // Project size 64x64, then the found 128x32, each in parentheses between the texts.
    EXPECT_TRUE(t.contains(text(729) + QStringLiteral(" (64x64) ") + text(730) +
                           QStringLiteral(" (128x32) ") + text(731)))
        << t.toStdString();
    EXPECT_TRUE(found.requests().empty());
}

// A depth mismatch is found from the one depth query and stops the send before the display is
// switched off.
TEST_F(ProjectSendSearch, ADisplayOfAnotherColourDepthIsRefused) {
    found.update([](emu::ControllerState& s) { s.ledType = ltR8; });
    confirmSearch();
    q.answerMessage(ask::Ok);
    EXPECT_EQ(send().result, SendResult::NotSent);
    const QString t = q.asked().back().text;
    EXPECT_TRUE(t.contains(QStringLiteral("(RGB 4096)")) && t.contains(QStringLiteral("(R 8)")))
        << t.toStdString();
    // Only the depth was read; no command and no upload followed.
    EXPECT_EQ(commands(found), Names{"getledtype"});
    EXPECT_TRUE(uploads(found).empty());
}

} // namespace
