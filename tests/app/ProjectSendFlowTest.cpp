// Sending from the main window in demo mode: a text spot made on the "Tekst" page reaches the
// display emulated inside the program, with or without a connection first; nothing else of
// the display link starts while the send runs.
#include "app/ui/DemoMode.h"
#include "app/ui/DisplayLinkSetup.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TFormNewProject.h"
#include "app/ui/T_MainForm.h"
#include "app/ui/TextEditorBinding.h"
#include "displaylink/core/ProjectUpload.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "displaylink/ui/TFormDownload.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TransferBinding.h"
#include "editors/ui/TextEditorPage.h"
#include "project/core/PreviewController.h"
#include "project/core/TextTable.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

void whenShown(QWidget* dialog, std::function<void()> act) {
    QTimer::singleShot(1, dialog, [dialog, act] {
        if (dialog->isVisible())
            act();
        else
            whenShown(dialog, act);
    });
}

QByteArray stored(const emu::ControllerEmulator& e, const char* name) {
    for (const auto& [n, data] : e.state().files)
        if (n == name) return data;
    ADD_FAILURE() << "no file " << name;
    return {};
}

class ProjectSendFlow : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        ASSERT_TRUE(demo.start(nullptr));
        state.MainPath = dir.path();
        T_MainForm::Options o{dir.file("pelorit_rgb.ini"), dir.file("Documents")};
        o.preview = &preview;
        form = std::make_unique<T_MainForm>(state, secrets, questions, o);
        auto* schedule = new ScheduleBinding(*form, state, questions);
        editor = new TextEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        link.discovery = demo.searchSettings();
        connection = bindDisplayLink(*form, state, link, questions, secrets);
        ASSERT_TRUE(demo.answerSearches(connection->discovery().listenPort(), link.discovery));
        demo.rememberIn(state, secrets);
        ASSERT_EQ(link.discovery.broadcastAddress[0], 127);
        connection->setCommandTimings(CommandTimings{HttpTimeouts{2000, 5000}, 100, 1, 0, [](int) {}});
        connection->setSearchWait([this](int step) {
            QApplication::processEvents();
            if (step < 100) return;
            QElapsedTimer t;
            t.start();
            while (connection->discovery().datagramsReceived() < 1 && t.elapsed() < 10000) {
                QThread::msleep(1);
                QApplication::processEvents();
            }
        });
        transfer = form->findChild<TransferBinding*>();
        ASSERT_NE(transfer, nullptr);
        form->resize(1100, 700);
        form->show();
    }
    void TearDown() override { form.reset(); }

    // The demo display found by the automatic search, its password confirmed.
    void answerSearch() {
        questions.answerTask(101, 200); // automatic search
        questions.answerTask(101, 200); // the one display found
        TFormGetPAss* f = connection->formGetPass();
        whenShown(f, [f] { f->btnOK->click(); });
    }

    // A new 128 x 32 colour project whose first spot is a text.
    void newProject() {
        QTimer::singleShot(0, form.get(), [this] {
            auto* d = form->newProjectForm();
            d->cbX->setCurrentIndex(6); // 128
            d->cbY->setCurrentIndex(3); // 32
            d->cbTyp->setCurrentIndex(0);
            d->btnOKClick();
        });
        form->Nowyekran1Click();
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

    TempDir dir;
    MainState state;
    SessionSecretStore secrets;
    ScriptedQuestions questions;
    ScopedPort port{questions};
    DemoDisplay demo;
    DisplayLinkModule link;
    ManualPreviewTimer timer;
    PreviewController preview{state, timer};
    std::unique_ptr<T_MainForm> form;
    TextEditorBinding* editor = nullptr;
    ConnectionBinding* connection = nullptr;
    TransferBinding* transfer = nullptr;
};

TEST_F(ProjectSendFlow, AProjectMadeInTheEditorIsSentToTheDisplayFoundForIt) {
    newProject();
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
    EXPECT_FALSE(transfer->FormDownload()->isVisible());
    EXPECT_TRUE(form->mnLED2->isEnabled());
}

TEST_F(ProjectSendFlow, WhileTheSendRunsNoOtherExchangeStartsAndTheWindowShowsTheQueue) {
    // Connected: the connection starts a fresh one-text project, written on the "Tekst" page.
    answerSearch();
    questions.answerMessage(ask::Ok); // connecting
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
