// Sending from the main window in demo mode: a text spot made on the "Tekst" page reaches the
// display emulated inside the program, with or without a connection first; nothing else of
// the display link starts while the send runs.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "displaylink/core/ProjectUpload.h"
#include "displaylink/ui/TFormDownload.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TransferBinding.h"
#include "editors/ui/TextEditorPage.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QByteArray stored(const emu::ControllerEmulator& e, const char* name) {
    for (const auto& [n, data] : e.state().files)
        if (n == name) return data;
    ADD_FAILURE() << "no file " << name;
    return {};
}

class ProjectSendFlow : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow(true);
        auto* schedule = new ScheduleBinding(*form, state, questions);
        editor = new TextEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        transfer = form->findChild<TransferBinding*>();
        ASSERT_NE(transfer, nullptr);
        form->resize(1100, 700);
        form->show();
    }

    // The operator's text on the "Tekst" page, applied to the first spot.
    void writeText(const QString& text) {
        form->btnTextClick();
        TTextFrame* f = editor->page()->textFrame();
        f->TextEdit->setFocus();
        f->TextEdit->selectAll();
        type(f->TextEdit, text);
        f->btnSaveToStreamText->click();
        ASSERT_GT(state.Schedule.TabPRG[0].anim.frameCount(), 0);
    }

    const emu::ControllerEmulator& display() const { return *demo.display(); }

    // The files a one-spot project leaves on the display, checked byte for byte.
    void expectOneSpotOnTheDisplay() {
        const tTabPRG& row = state.Schedule.TabPRG[0];
        EXPECT_EQ(display().state().uploadLog,
                  (QList<QByteArray>{"001.PRG", "001.ANM", "001.jpg", "002.PRG", "spoty.inc"}));
        EXPECT_EQ(stored(display(), "001.PRG"), scriptFile(row.list));
        EXPECT_EQ(stored(display(), "001.ANM"), row.anim.bytes);
        EXPECT_TRUE(stored(display(), "001.jpg").startsWith("\xff\xd8"));
        EXPECT_EQ(stored(display(), "002.PRG"), "ENDPROGRAM\r\n");
        const auto s = display().state();
        EXPECT_TRUE(s.ledOn);
        EXPECT_FALSE(s.dataOn);
        EXPECT_EQ(s.restarts, 1);
    }

    TextEditorBinding* editor = nullptr;
    TransferBinding* transfer = nullptr;
};

TEST_F(ProjectSendFlow, AProjectMadeInTheEditorIsSentToTheDisplayFoundForIt) {
    newTextProject128x32();
    writeText(QStringLiteral("Promocja"));
    ASSERT_TRUE(state.Edycja);
    ASSERT_FALSE(state.LEDOnline);

    questions.answerMessage(ask::Yes); // send the project
    questions.answerMessage(ask::Yes); // connect first
    answerSearch();
    questions.answerMessage(ask::Ok); // the display found, "press OK"
    form->mnLED2->trigger();

    EXPECT_EQ(transfer->lastReport().result, SendResult::Sent);
    expectOneSpotOnTheDisplay();
    EXPECT_EQ(questions.pending(), 0u);
    // The search for the send connected nothing, and the edits are still unsaved.
    EXPECT_FALSE(state.LEDOnline);
    EXPECT_TRUE(state.Edycja);
    // The transfer window stays to say that it worked, until its OK closes it.
    TFormDownload* w = transfer->FormDownload();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Label1->text().startsWith(TTranslator::Get(1208).section(u'.', 0, 0)))
        << w->Label1->text().toStdString();
    EXPECT_EQ(w->btAnuluj->text(), QStringLiteral("OK"));
    w->btAnuluj->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(form->mnLED2->isEnabled());
}

// The demo's road as its guide tells it: a new project as the dialog proposes it, a text on
// it, "Wyślij projekt" without a connection: the display found for it takes it.
TEST_F(ProjectSendFlow, TheDemosNewProjectAsProposedIsSentWithoutAConnection) {
    demo.offerItsSize(state);
    newProject([](TFormNewProject& d) { d.btnOKClick(); });
    ASSERT_EQ(state.LedX, demo.display()->state().width);
    ASSERT_EQ(state.LedY, demo.display()->state().height);
    writeText(QStringLiteral("Promocja"));

    questions.answerMessage(ask::Yes); // send the project
    questions.answerMessage(ask::Yes); // connect first
    answerSearch();
    questions.answerMessage(ask::Ok); // the display found, "press OK"
    form->mnLED2->trigger();
    EXPECT_EQ(transfer->lastReport().result, SendResult::Sent);
    expectOneSpotOnTheDisplay();
    EXPECT_EQ(questions.pending(), 0u);
}

// A password the display refuses ends the send's search with one box that says both.
TEST_F(ProjectSendFlow, AWrongPasswordIsToldInOneBox) {
    newTextProject128x32();
    questions.answerMessage(ask::Yes); // send the project
    questions.answerMessage(ask::Yes); // connect first
    questions.answerTask(101, 200);
    questions.answerTask(101, 200);
    TFormGetPAss* f = connection->formGetPass();
    whenShown(f, [f] {
        f->ePass->setText(QStringLiteral("wrong"));
        f->btnOK->click();
    });
    questions.answerMessage(ask::Ok); // refused, not sent
    form->mnLED2->trigger();
    ASSERT_EQ(questions.pending(), 0u);
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(1207) + QStringLiteral("\r\n") + TTranslator::Get(733));
    EXPECT_TRUE(display().state().uploadLog.isEmpty());
}

TEST_F(ProjectSendFlow, WhileTheSendRunsNoOtherExchangeStartsAndTheWindowShowsTheQueue) {
    // Connected to a display that holds no spot: the connection starts a fresh one-text
    // project, written on the "Tekst" page.
    demo.display()->update([](emu::ControllerState& s) { s.files = {{"spoty.inc", "<ul></ul>"}}; });
    answerSearch();
    questions.answerMessage(ask::Ok); // connecting
    questions.answerTask(100);         // the display's (empty) project
    questions.answerMessage(ask::No);  // no frames to fetch
    form->mnWybierzEkran->trigger();
    ASSERT_TRUE(state.LEDOnline);
    writeText(QStringLiteral("Witamy"));
    const auto before = display().requests().size();

    int checks = 0;
    transfer->setProgressHook([&] {
        if (checks++ > 0) return;
        TFormDownload* w = transfer->FormDownload();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->rvMemoA->lines().value(0), state.Schedule.TabPRG[0].pname);
        EXPECT_EQ(w->rvMemoA->firstShownLine(), 1);
        EXPECT_FALSE(form->mnLED2->isEnabled());
        EXPECT_FALSE(form->mnWybierzEkran->isEnabled());
        // Reached anyway: nothing starts, nothing is asked.
        const auto asked = questions.asked().size();
        transfer->mnLED2Click();
        connection->mnWybierzEkranClick();
        EXPECT_EQ(questions.asked().size(), asked);
    });
    questions.answerMessage(ask::Yes); // send the project
    form->mnLED2->trigger();

    EXPECT_EQ(checks, 2); // the progress report and the end of the row
    EXPECT_EQ(transfer->lastReport().result, SendResult::Sent);
    expectOneSpotOnTheDisplay();
    QList<QByteArray> sent;
    const auto requests = display().requests();
    for (std::size_t i = before; i < requests.size(); ++i)
        sent << requests[i].command;
    EXPECT_EQ(sent, (QList<QByteArray>{"ledoff", "leddataon", "upload.cgi", "upload.cgi", "upload.cgi",
                                       "upload.cgi", "upload.cgi", "ledon", "leddataoff", "restart"}));
    EXPECT_TRUE(form->mnLED2->isEnabled());
    EXPECT_TRUE(form->mnWybierzEkran->isEnabled());
    EXPECT_EQ(questions.pending(), 0u);

    if (qEnvironmentVariableIsSet("PELORIT_SHOT"))
        transfer->FormDownload()->grab().save(qEnvironmentVariable("PELORIT_SHOT"));
}

} // namespace
