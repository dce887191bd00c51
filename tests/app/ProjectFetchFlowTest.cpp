// Reading the demo display's project from the main window: the connection fetches it, the
// download brings its frames and opens the first spot, which plays; the menu's fetch keeps
// the connection; nothing else of the display link starts inside a download, and closing
// the window waits for it.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "displaylink/ui/FetchBinding.h"
#include "displaylink/ui/TFormDownload.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TransferBinding.h"
#include "frames/core/FramePacking.h"
#include "project/ui/SpotPanel.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

class ProjectFetchFlow : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow(true);
        new ScheduleBinding(*form, state, questions);
        form->retranslate();
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        fetch = form->findChild<FetchBinding*>();
        transfer = form->findChild<TransferBinding*>();
        ASSERT_NE(fetch, nullptr);
        ASSERT_NE(transfer, nullptr);
        form->resize(1100, 700);
        form->show();
    }

    // Connects; the summary confirmed and the download answered.
    void connect(bool download) {
        questions.answerTask(101, 200); // automatic search
        questions.answerTask(101, 200); // the one display found
        TFormGetPAss* f = connection->formGetPass();
        whenShown(f, [f] { f->btnOK->click(); });
        questions.answerMessage(ask::Ok); // connecting
        questions.answerTask(100);        // the summary
        questions.answerMessage(download ? ask::Yes : ask::No);
        form->mnWybierzEkran->trigger();
        ASSERT_TRUE(state.LEDOnline);
    }

    // The display's files of that number, unpacked as the program keeps frames.
    QByteArray framesOnTheDisplay(int number) const {
        const QByteArray name = QStringLiteral("%1.ANM").arg(number, 3, 10, QLatin1Char('0')).toLatin1();
        for (const auto& [n, data] : demo.display()->state().files)
            if (n == name) return unpackFromDisplay(data, state.LedX, state.LedY, state.LedType).bytes;
        ADD_FAILURE() << "no file " << name.constData();
        return {};
    }

    std::vector<QByteArray> frameFilesAsked(std::size_t from) const {
        std::vector<QByteArray> out;
        const auto r = demo.display()->requests();
        for (std::size_t i = from; i < r.size(); ++i)
            if (r[i].target.endsWith('\0') && !r[i].target.startsWith("/ask.cgi")) out.push_back(r[i].target);
        return out;
    }

    FetchBinding* fetch = nullptr;
    TransferBinding* transfer = nullptr;
};

TEST_F(ProjectFetchFlow, TheConnectedDisplaysProjectComesInItsFramesFollowAndTheFirstSpotPlays) {
    connect(true);
    EXPECT_EQ(state.Schedule.TabPRG_Count, 4);
    EXPECT_EQ(state.Schedule.TabPRG[0].pname, QStringLiteral("Witamy"));
    EXPECT_EQ(state.Schedule.TabPRG[3].pText.str, QStringLiteral("Promocja tygodnia"));
    EXPECT_TRUE(form->mnLED6->isEnabled());
    EXPECT_TRUE(form->mnLED1->isEnabled());
    ASSERT_TRUE(fetch->TimerDownload->isActive()) << "the download waits for the questions to close";
    EXPECT_EQ(fetch->TimerDownload->interval(), 2000);

    fetch->TimerDownload->stop();
    fetch->TimerDownloadTimer();
    EXPECT_EQ(fetch->lastDownload().result, DownloadResult::Done);
    EXPECT_EQ(fetch->lastDownload().stored, 2);
    EXPECT_EQ(state.Schedule.TabPRG[0].anim.bytes, framesOnTheDisplay(1));
    EXPECT_EQ(state.Schedule.TabPRG[1].anim.bytes, framesOnTheDisplay(2));
    EXPECT_FALSE(transfer->FormDownload()->isVisible());
    // The first spot is open, as a double click opens it: frames of the display, an animation.
    EXPECT_EQ(state.Schedule.TabPRG_Select, 0);
    EXPECT_EQ(form->currentPage(), Page::Animacja);

    form->harmPlayAnimView->click();
    EXPECT_TRUE(preview.isRunning());
    timer.tick();
    EXPECT_EQ(questions.pending(), 0u);
    EXPECT_TRUE(state.LEDOnline);
}

// While the connection's fetch asks its questions, the display-data panel and the caption
// already show the display connected, not the size and source of the project it replaces.
TEST_F(ProjectFetchFlow, TheQuestionsOfAConnectionStandOverTheNewDisplaysData) {
    newProject([](TFormNewProject& d) { d.btnOKClick(); }); // 112 x 32, "Nowy projekt"
    ASSERT_EQ(form->labelLEDX->text(), QStringLiteral("112"));
    int seen = 0;
    questions.onAsked = [&](const ScriptedQuestions::Asked& a) {
        if (a.text != TTranslator::Get(760) && a.text != TTranslator::Get(659)) return;
        ++seen;
        EXPECT_EQ(form->labelLEDX->text(), QStringLiteral("128")) << a.text.toStdString();
        EXPECT_EQ(form->labelLEDY->text(), QStringLiteral("32"));
        EXPECT_EQ(form->lNazwaHosta->text(), QStringLiteral("Demo1"));
        EXPECT_EQ(form->lNumerIP->text(), state.LEDIPStr);
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Demo1"))) << form->windowTitle().toStdString();
    };
    connect(false);
    questions.onAsked = nullptr;
    EXPECT_EQ(seen, 2); // the summary and the frames question
}

TEST_F(ProjectFetchFlow, PlayingASpotWithoutFramesOffersTheDownload) {
    connect(false);
    ASSERT_TRUE(state.Schedule.TabPRG[0].anim.isEmpty());
    questions.answerMessage(ask::Yes); // download them
    questions.answerMessage(ask::Ok);  // nothing to play yet
    form->harmPlayAnimView->click();
    EXPECT_EQ(questions.asked()[questions.asked().size() - 2].text, TTranslator::Get(689));
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(671));
    EXPECT_TRUE(fetch->TimerDownload->isActive());
}

TEST_F(ProjectFetchFlow, TheMenusFetchAsksAboutEditsAndKeepsTheConnection) {
    connect(true);
    fetch->TimerDownload->stop();
    fetch->TimerDownloadTimer(); // the first spot open, its panel showing it
    SpotPanel* panel = form->findChild<SpotPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->PanelSpotInfo->isVisibleTo(form.get()));
    const QByteArray first = state.Schedule.TabPRG[0].anim.bytes;
    state.Schedule.TabPRG[0].pname = QStringLiteral("edited");
    state.Edycja = true;
    questions.answerMessage(ask::Yes); // let the edits go
    questions.answerTask(100);
    form->mnLED1->trigger();
    EXPECT_EQ(fetch->lastFetch().result, FetchResult::Fetched);
    EXPECT_EQ(questions.asked()[questions.asked().size() - 2].text, TTranslator::Get(620));
    EXPECT_EQ(state.Schedule.TabPRG[0].pname, QStringLiteral("Witamy"));
    EXPECT_TRUE(state.LEDOnline);
    EXPECT_FALSE(state.Edycja);
    for (QAction* a : {form->mnWybierzEkran, form->mnLED1, form->mnLED6, form->mnLED2})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(panel->PanelSpotInfo->isVisibleTo(form.get())) << "no panel shows the old project's spot";
    // The frames downloaded from this display are its spots' still: kept, and not asked for again.
    EXPECT_EQ(state.Schedule.TabPRG[0].anim.bytes, first);
    EXPECT_EQ(state.Schedule.TabPRG[1].anim.bytes, framesOnTheDisplay(2));
    EXPECT_FALSE(fetch->TimerDownload->isActive());
    EXPECT_EQ(questions.pending(), 0u);
}

// Only frames as they came, of a script the display still lists unchanged, stay with a fetch:
// frames changed here, a spot changed on the display, or another connection lose them.
TEST_F(ProjectFetchFlow, AFetchKeepsOnlyFramesAsTheDisplayStillHasThem) {
    connect(true);
    fetch->TimerDownload->stop();
    fetch->TimerDownloadTimer();
    ASSERT_FALSE(state.Schedule.TabPRG[1].anim.isEmpty());
    state.Schedule.TabPRG[0].anim.bytes[0] = char(state.Schedule.TabPRG[0].anim.bytes[0] ^ 1); // a burn-in here
    demo.display()->update([](emu::ControllerState& s) {
        for (auto& [name, data] : s.files)
            if (name == "002.PRG") data.replace("NAME=", "NAME=Nowa ");
    });
    questions.answerTask(100);
    questions.answerMessage(ask::No); // the frames: not now
    form->mnLED1->trigger();
    ASSERT_EQ(fetch->lastFetch().result, FetchResult::Fetched);
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(659));
    EXPECT_TRUE(state.Schedule.TabPRG[0].anim.isEmpty());
    EXPECT_TRUE(state.Schedule.TabPRG[1].anim.isEmpty());
    EXPECT_EQ(questions.pending(), 0u);

    // Downloaded again, then connected anew: the connection's fetch starts without frames.
    fetch->TimerDownloadTimer();
    ASSERT_FALSE(state.Schedule.TabPRG[0].anim.isEmpty());
    questions.answerMessage(ask::Yes); // configure it again
    connect(false);
    EXPECT_TRUE(state.Schedule.TabPRG[0].anim.isEmpty());
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(ProjectFetchFlow, InsideADownloadNothingElseStartsAndClosingWaitsForIt) {
    connect(true);
    fetch->TimerDownload->stop();
    const auto before = demo.display()->requests().size();
    int checks = 0;
    // Runs in the download's first letting-through of events.
    QTimer::singleShot(0, form.get(), [&] {
        ++checks;
        EXPECT_TRUE(transfer->FormDownload()->isVisible());
        for (QAction* a : {form->mnWybierzEkran, form->mnLED1, form->mnLED6, form->mnLED2})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        const auto asked = questions.asked().size();
        EXPECT_EQ(fetch->mnLED1Click().result, FetchResult::NotFetched);
        transfer->mnLED2Click();
        connection->mnWybierzEkranClick();
        EXPECT_EQ(questions.asked().size(), asked);
        // The operator closes the window: it stays until the download has ended.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(fetch->closeWaiting());
    });
    questions.answerTask(100); // "Zakończenie pracy": yes, once the download is over
    fetch->TimerDownloadTimer();

    EXPECT_EQ(checks, 1);
    // Cancelled for the operator after the first file, the display switched on again.
    EXPECT_EQ(fetch->lastDownload().result, DownloadResult::Cancelled);
    EXPECT_EQ(frameFilesAsked(before), (std::vector<QByteArray>{QByteArray("/001.ANM", 9)}));
    EXPECT_TRUE(fetch->lastDownload().displayOn);
    EXPECT_TRUE(form->isVisible());
    QElapsedTimer t;
    t.start();
    while (form->isVisible() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(form->isVisible()) << "closed once the download ended";
    EXPECT_FALSE(fetch->closeWaiting());
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(ProjectFetchFlow, ADownloadDueWhileAnotherExchangeRunsFollowsIt) {
    connect(false);
    link.busy = true;
    fetch->TimerDownloadTimer();
    EXPECT_TRUE(fetch->TimerDownload->isActive());
    EXPECT_EQ(fetch->lastDownload().result, DownloadResult::NotRun);
    link.busy = false;
    fetch->TimerDownload->stop();
    fetch->TimerDownloadTimer();
    EXPECT_EQ(fetch->lastDownload().result, DownloadResult::Done);
}

} // namespace
