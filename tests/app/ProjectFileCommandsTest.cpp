/*
 * Tests the main window's save, save-as and open commands against real files in a temporary
 * directory. Each test builds an edited project through the new-project dialog. It queues answers
 * in the exact order the commands ask, then checks the questions asked, the files on disk, the
 * state fields and the window labels. The last test sets a project budget so that an opened file
 * fits only once the current project is closed.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "project/core/ProjectBudget.h"
#include "project/core/ProjectFile.h"
#include "project/core/Schedule.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QFile>
#include <QLabel>

class ProjectFileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow();
        form->retranslate();
        new ScheduleBinding(*form, state, questions);
        // Kept so a test can call openFile directly, without going through "Otwórz".
        commands = new ProjectFileCommands(*form, state, questions);
    }

    // A new project of one text spot with frames, in the given colour depth, edited.
    void newEditedProject(int colourType) {
        // The colour depth is picked by combo index before OK. Index 2 gives ltR8 and index 0
        // gives ltRGB4096, as later assertions check.
        newProject([colourType](TFormNewProject& d) {
            d.cbTyp->setCurrentIndex(colourType);
            d.btnOKClick();
        });
        tTabPRG& spot = state.Schedule.TabPRG[0];
        // Three bytes per pixel times two frames. At 112 x 32 that is 112*32*3*2 = 21504 bytes,
        // the size checked after opening.
        spot.anim = FrameStream{state.LedX, state.LedY, state.LedType,
                                QByteArray(state.LedX * state.LedY * 3 * 2, char(5))};
        // Edycja marks unsaved edits. Without it, "Zapisz" writes nothing and "Otwórz" asks
        // nothing.
        state.Edycja = true;
    }

    // Returns an empty string when nothing was asked, so checks never read past an empty list.
    QString lastText() const { return questions.asked().empty() ? QString() : questions.asked().back().text; }

    ProjectFileCommands* commands = nullptr; // owned by the window
};

TEST_F(ProjectFileCommandsTest, FirstSaveAsksANameAndWritesALedFile) {
    newEditedProject(0);
    // The answer names spot.anm, yet the file written is spot.led and no .anm appears: the command
    // writes a .led name.
    questions.answerFile(dir.file("spot.anm"));
    questions.answerMessage(ask::Ok);
    EXPECT_TRUE(form->Zapisz1Click());
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[0].file.kind, ask::FileDialog::Save);
    EXPECT_EQ(lastText(), QString::fromUtf8("Projekt spot.led został zapisany na dysku."));
    // The caption follows the file the project now is.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - projekt z dysku - spot.led"));
    EXPECT_TRUE(QFile::exists(dir.file("spot.led")));
    EXPECT_FALSE(QFile::exists(dir.file("spot.anm")));
    EXPECT_EQ(state.SaveFile, dir.file("spot.led"));
    EXPECT_FALSE(state.Edycja);

    // Nothing unsaved: "Zapisz" leaves the file alone.
    ASSERT_TRUE(QFile::remove(dir.file("spot.led")));
    // Nothing is unsaved, so no file is written and no question is added: the count stays at 2.
    EXPECT_TRUE(form->Zapisz1Click());
    EXPECT_FALSE(QFile::exists(dir.file("spot.led")));
    EXPECT_EQ(questions.asked().size(), 2u);

    // An edit, and it goes to the same file without a question.
    state.Edycja = true;
    questions.answerMessage(ask::Ok);
    // SaveFile is already set, so only the confirmation is asked and the count becomes 3.
    EXPECT_TRUE(form->Zapisz1Click());
    EXPECT_TRUE(QFile::exists(dir.file("spot.led")));
    EXPECT_EQ(questions.asked().size(), 3u);
}

TEST_F(ProjectFileCommandsTest, FailedSaveKeepsTheEditsAndSaysWhy) {
    newEditedProject(0);
    // Four frames at 112 x 32 make 43008 bytes. They are filled from a linear congruential step
    // that keeps its top eight bits.
    QByteArray noise(state.LedX * state.LedY * 3 * 4, '\0');
    std::uint32_t x = 7;
    for (char& c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    state.Schedule.TabPRG[0].anim.bytes = noise;
    state.SaveFile = dir.file("full.led");
    questions.answerMessage(ask::Ok);
    {
        // The block ends the limit's lifetime before the checks below.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(form->Zapisz1Click());
    }
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_TRUE(lastText().startsWith(TTranslator::Get(1240)));
    // The failed write leaves the edits marked and leaves no file under the target name.
    EXPECT_TRUE(state.Edycja);
    EXPECT_FALSE(QFile::exists(dir.file("full.led")));
}

TEST_F(ProjectFileCommandsTest, SaveAsAsksBeforeReplacingTheFileItWouldWrite) {
    newEditedProject(0);
    QFile other(dir.file("spot.led"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("precious");
    other.close();
    questions.answerFile(dir.file("spot.anm"));
    questions.answerMessage(ask::No);
    EXPECT_FALSE(form->Zapiszjako1Click());
    // The overwrite question names the .led path that the .anm answer maps to. "No" leaves that
    // file's bytes as they were and SaveFile unset.
    EXPECT_EQ(lastText(), TTranslator::Get(1246).arg(dir.file("spot.led")));
    EXPECT_EQ(readAll(dir.file("spot.led")), QByteArray("precious"));
    EXPECT_TRUE(state.Edycja);
    EXPECT_TRUE(state.SaveFile.isEmpty());
}

TEST_F(ProjectFileCommandsTest, OpenTakesTheFilesDisplayAndLeavesNoConnection) {
    newEditedProject(2); // R 8
    // Stored before save-as so it goes into the file. After the open it must come back from there.
    state.LEDIPStr = QStringLiteral("010.000.000.009");
    const QString path = dir.file("Reklama.led");
    questions.answerFile(path);
    questions.answerMessage(ask::Ok);
    ASSERT_TRUE(form->Zapiszjako1Click());

    // Another project, connected and edited.
    newProject([](TFormNewProject& d) {
        d.cbX->setCurrentIndex(0);
        d.cbTyp->setCurrentIndex(0);
        d.btnOKClick();
    });
    ASSERT_EQ(state.LedType, ltRGB4096);
    state.Edycja = true;
    state.LEDOnline = true;
    state.Password = QStringLiteral("display password");
    // Cleared so that asked()[0] is the open's first question.
    questions.clear();

    // Answers are queued as the open asks them: first about losing the edits, then the file
    // dialog.
    questions.answerMessage(ask::Yes); // lose the edits
    questions.answerFile(path);
    form->Otwrz1Click();
    ASSERT_EQ(questions.asked().size(), 2u) << lastText().toStdString();
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(620));
    EXPECT_EQ(questions.asked()[1].file.kind, ask::FileDialog::Open);
    EXPECT_EQ(questions.asked()[1].file.filter,
              QString::fromUtf8("Plik projektu (*.led);;Wszystkie pliki (*)"));

    EXPECT_EQ(state.LedType, ltR8);
    EXPECT_EQ(state.LedX, 112);
    EXPECT_EQ(state.Schedule.TabPRG_Count, 1);
    EXPECT_EQ(state.Schedule.TabPRG[0].anim.bytes.size(), 112 * 32 * 3 * 2);
    EXPECT_EQ(state.Schedule.TabPRG[0].anim.type, ltR8);
    EXPECT_FALSE(state.Edycja);
    EXPECT_EQ(state.LoadFile, path);
    EXPECT_EQ(state.SaveFile, path);
    // Opening drops the connection and the password.
    EXPECT_FALSE(state.LEDOnline);
    EXPECT_TRUE(state.Password.isEmpty());
    EXPECT_TRUE(state.LedHDD);
    EXPECT_EQ(state.LEDIPStr, QStringLiteral("010.000.000.009"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - projekt z dysku - Reklama.led"));
    EXPECT_EQ(form->lNazwaHosta->text(), TTranslator::Get(607));
    EXPECT_EQ(form->lNumerIP->text(), QStringLiteral("---"));
    EXPECT_EQ(form->labelLEDX->text(), QStringLiteral("112"));
    EXPECT_EQ(form->currentPage(), Page::Text); // spot 0 is a text spot
    EXPECT_EQ(state.Schedule.TabPRG_Select, 0);
    EXPECT_TRUE(form->Zapisz1->isEnabled());
    EXPECT_TRUE(form->mnLED2->isEnabled());
    EXPECT_FALSE(form->mnLED1->isEnabled());
    EXPECT_FALSE(state.Schedule.TabPRG[0].view.isEmpty()); // reports rebuilt
}

TEST_F(ProjectFileCommandsTest, RefusedOpenLeavesTheProjectAndItsFile) {
    newEditedProject(0);
    state.SaveFile = dir.file("mine.led");
    const QString title = form->windowTitle();
    const QString loaded = state.LoadFile;
    const tTabPRG before = state.Schedule.TabPRG[0];

    const struct {
        const char* bytes;
        int text;
    } cases[] = {{"not a project", 609}, {"PK\x03\x04 broken", 610}};
    for (const auto& c : cases) {
        QFile f(dir.file("bad.led"));
        // Truncate keeps the first case's longer bytes from staying behind the second's.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        questions.clear();
        questions.answerMessage(ask::Yes); // lose the edits
        questions.answerFile(dir.file("bad.led"));
        questions.answerMessage(ask::Ok);
        form->Otwrz1Click();
        // After either failure, everything checked here (edits, file names, caption, spot) is left
        // exactly as before.
        EXPECT_TRUE(lastText().startsWith(TTranslator::Get(c.text))) << c.bytes;
        EXPECT_TRUE(state.Edycja) << c.bytes;
        EXPECT_EQ(state.SaveFile, dir.file("mine.led")) << c.bytes;
        EXPECT_EQ(state.LoadFile, loaded) << c.bytes;
        EXPECT_EQ(form->windowTitle(), title) << c.bytes;
        EXPECT_EQ(state.Schedule.TabPRG[0], before) << c.bytes;
    }
}

TEST_F(ProjectFileCommandsTest, KeepingTheEditsOpensNothing) {
    newEditedProject(0);
    // "No" to the edits question ends the open before the file dialog, so only one question is
    // asked.
    questions.answerMessage(ask::No);
    form->Otwrz1Click();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(620));
}

// The open project counts while another is read: a file that fits only without it asks
// whether to close it first. Keeping it loses nothing; closing it asks about its unsaved
// edits only where "Otwórz" has not asked already.
TEST_F(ProjectFileCommandsTest, OpenOverAProjectThatWouldNotFitBesideItAsksToCloseIt) {
    newEditedProject(2); // R 8, two frames
    const QString path = dir.file("Duzy.led");
    questions.answerFile(path);
    questions.answerMessage(ask::Ok);
    ASSERT_TRUE(form->Zapiszjako1Click());
    // The file's stream size, reused below for the budget and the fit check.
    const std::int64_t fileStreams = projectStreamBytes(state.Schedule);
    QList<QByteArray> fileFrames;
    for (int i = 0; state.Schedule.isSpot(i); ++i)
        fileFrames << state.Schedule.TabPRG[i].anim.bytes;

    // The open project: one colour spot of four frames, edited.
    newEditedProject(0);
    tTabPRG& spot = state.Schedule.TabPRG[0];
    // Four frames of 9, so the open project holds more than the file. held is its size.
    spot.anim.bytes = QByteArray(state.LedX * state.LedY * 3 * 4, char(9));
    const tTabPRG kept = spot;
    const std::int64_t held = projectStreamBytes(state.Schedule);
    // Room for the file beside the fresh project a close leaves, not beside this one.
    MainState closed;
    closed.LedX = state.LedX;
    closed.LedY = state.LedY;
    TabPRG_AllClear(closed, stText, defaultSpotName(1, stText));
    // Sets the budget for this test only. The destructor resets it even when an ASSERT ends the
    // test early.
    struct Budget {
        explicit Budget(std::int64_t b) { setProjectBudgetForTest(b); }
        ~Budget() { setProjectBudgetForTest(0); }
    } budget(fileStreams + projectStreamBytes(closed.Schedule));
    // Precondition for the rest: the file fits beside the fresh project but not beside the held
    // one.
    ASSERT_EQ(openFit(held, fileStreams), OpenFit::AfterClosing);

    // Kept: the project, its edits and its file stay.
    questions.clear();
    questions.answerMessage(ask::Yes); // lose the edits
    questions.answerFile(path);
    questions.answerMessage(ask::No); // do not close it
    form->Otwrz1Click();
    // Three questions: the edits, the file, and closing first. "No" to the last keeps the project.
    ASSERT_EQ(questions.asked().size(), 3u);
    EXPECT_EQ(lastText(), closeBeforeOpenQuestion(fileStreams, held));
    EXPECT_EQ(state.Schedule.TabPRG[0], kept);
    EXPECT_TRUE(state.Edycja);
    EXPECT_EQ(state.LedType, ltRGB4096);

    // Straight to the file, the edits not yet asked about: kept again at that question.
    questions.clear();
    questions.answerMessage(ask::Yes); // close it
    questions.answerMessage(ask::No);  // but keep the edits
    // openFile skips the file dialog and the edits question. After "Yes" to closing it asks about
    // the edits, and "No" there makes it return false.
    EXPECT_FALSE(commands->openFile(path));
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(lastText(), TTranslator::Get(620));
    EXPECT_EQ(state.Schedule.TabPRG[0], kept);
    EXPECT_TRUE(state.Edycja);

    // Closed: the file's project in its place, the edits asked about once.
    questions.clear();
    questions.answerMessage(ask::Yes); // lose the edits
    questions.answerFile(path);
    questions.answerMessage(ask::Yes); // close it
    form->Otwrz1Click();
    // Three questions again. The edits are asked about once, not again after the close.
    ASSERT_EQ(questions.asked().size(), 3u);
    EXPECT_EQ(state.LedType, ltR8);
    EXPECT_EQ(state.LoadFile, path);
    QList<QByteArray> openedFrames;
    for (int i = 0; state.Schedule.isSpot(i); ++i)
        openedFrames << state.Schedule.TabPRG[i].anim.bytes;
    // The opened project carries exactly the frames that were saved in the file.
    EXPECT_EQ(openedFrames, fileFrames);
    EXPECT_FALSE(state.Edycja);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - projekt z dysku - Duzy.led"));
}
