/*
 * Tests the main window end to end through the shared window fixture. Each test opens a window,
 * retranslates it and drives it through its slots, menus and close. Dialog answers are queued
 * beforehand and used in order by whatever asks. Schedule and project-file hooks stand in for real
 * clearing and saving, so tests can count and inspect those calls. Checks cover the start-up
 * state, the exit question, the settings file written on leaving, window placement from saved
 * values, the new-project dialog, language, developer buttons and a text dump uploaded to an
 * emulated controller.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/ui/PeloritApplication.h"
#include "app/ui/TFormInfo.h"
#include "base/core/IniFile.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

class MainFormTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow();
        form->retranslate();
    }
};

// With no project, every page button is disabled, including Program, whose button is off because
// it is the open page.
TEST_F(MainFormTest, StartsWithOnlyTheSchedulePageAndItsTexts) {
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Pelorit - ")));
    EXPECT_FALSE(form->pageButton(Page::Program)->isEnabled()); // the open page
    for (Page p : {Page::Text, Page::Obrazek, Page::Animacja, Page::Parametry})
        EXPECT_FALSE(form->pageButton(p)->isEnabled()) << int(p);
    EXPECT_EQ(form->pageButton(Page::Program)->text(), QStringLiteral("Program"));
    EXPECT_EQ(form->pageButton(Page::Animacja)->text(), QStringLiteral("Animacja"));
    EXPECT_FALSE(form->Zapisz1->isEnabled());
    EXPECT_TRUE(form->mnWybierzEkran->isEnabled());
    for (QAction* a : {form->mnLED1, form->mnLED2, form->mnLED10})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(form->displayMenu()->title(), QString::fromUtf8("&Wyświetlacz LED"));
    EXPECT_FALSE(form->scheduleButtons()->isVisibleTo(form.get()));
    EXPECT_EQ(form->findChild<QLabel*>("PanelNoPracaCaption")->text(),
              QString::fromUtf8("Wyświetlacz nie jest wykryty przez program"));
    EXPECT_EQ(state.LEDIPStr, QStringLiteral("192.168.001.100"));
    EXPECT_EQ(form->geometry().size(), QSize(780, 480));
    EXPECT_EQ(form->Zapisz1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Saves a screenshot only when the environment variable names a file.
    if (qEnvironmentVariableIsSet("PELORIT_SHOT")) {
        form->show();
        form->grab().save(qEnvironmentVariable("PELORIT_SHOT"));
    }
}

TEST_F(MainFormTest, StayingKeepsTheProgramRunning) {
    // Answers with the second button's id, 101, so the close is refused.
    questions.answerTask(101);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(questions.asked().size(), 1u);
    const auto& q = questions.asked()[0].task;
    EXPECT_EQ(q.name, QStringLiteral("dialogEXIT"));
    EXPECT_EQ(q.title, QString::fromUtf8("Zakończenie pracy"));
    EXPECT_EQ(q.instruction, QString::fromUtf8("Czy chcesz wyjść z programu?"));
    ASSERT_EQ(q.buttons.size(), 2u);
    EXPECT_EQ(q.buttons[0].id, 100);
    EXPECT_EQ(q.buttons[0].caption, QString::fromUtf8("          Wyjdź          "));
    EXPECT_EQ(q.buttons[1].id, 101);
    // Staying writes no settings file.
    EXPECT_FALSE(QFile::exists(dir.file("pelorit_rgb.ini")));
}

TEST_F(MainFormTest, LeavingWritesTheSettings) {
    // Button 100 leaves, and leaving writes the settings file.
    questions.answerTask(100);
    EXPECT_TRUE(form->close());
    const auto ini = IniFile::load(dir.file("pelorit_rgb.ini"));
    ASSERT_TRUE(ini);
    // The sections come in exactly this order.
    EXPECT_EQ(ini->sections(), (QStringList{"LED", "File", "Main"}));
    EXPECT_EQ(ini->readInteger("Main", "width", 0), 780);
    EXPECT_EQ(ini->readString("File", "Path", {}), dir.path());
    EXPECT_FALSE(ini->hasKey("LED", "Supervisor"));
}

// A saved place off the screen, and a height below the window's own minimum: the window opens
// on the screen at its real minimum size, and closing writes back what it opened with.
TEST_F(MainFormTest, SavedPlaceIsKeptOnTheScreenAtTheRealMinimumSize) {
    // The minimum comes from the first window, before it is freed; it must exceed 30 so that the
    // saved height of 30 is below it.
    const QSize minimum = form->minimumSize();
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_GT(minimum.height(), 30);
    form.reset();
    // Two saved places: one far below the screen with height 30, one far left and above with size
    // 1x1.
    for (const char* saved :
         {"left=10\r\ntop=99999\r\nwidth=780\r\nheight=30", "left=-99999\r\ntop=-5\r\nwidth=1\r\nheight=1"}) {
        SCOPED_TRACE(saved);
        QFile ini(dir.file("pelorit_rgb.ini"));
        // Truncate makes each case start from only its own saved place.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Main]\r\n") + saved + "\r\n");
        ini.close();
        openWindow();
        // As at start-up: the texts, then the window shown, its minimum size now the real one.
        form->retranslate();
        form->show();
        QCoreApplication::processEvents();
        const QSize shownMinimum = form->minimumSize();
        EXPECT_GE(shownMinimum.width(), minimum.width());
        const QRect g(form->pos(), form->size());
        EXPECT_GE(g.width(), shownMinimum.width());
        EXPECT_GE(g.height(), shownMinimum.height());
        EXPECT_GE(g.left(), screen.left());
        EXPECT_GE(g.top(), screen.top());
        // The bottom edge is checked only when the minimum height fits on the screen; otherwise
        // the window cannot fit.
        if (shownMinimum.height() <= screen.height()) {
            EXPECT_LE(g.bottom(), screen.bottom());
        }
        questions.answerTask(100);
        ASSERT_TRUE(form->close());
        const auto back = IniFile::load(dir.file("pelorit_rgb.ini"));
        // Closing writes back exactly the geometry the window opened with.
        EXPECT_EQ(QRect(back->readInteger("Main", "left", 0), back->readInteger("Main", "top", 0),
                        back->readInteger("Main", "width", 0), back->readInteger("Main", "height", 0)),
                  g);
        form.reset();
    }
}

// The window's own settings, not the program-wide state, give the caption and the about box's language.
TEST_F(MainFormTest, CaptionAndAboutBoxFollowTheWindowsOwnSettings) {
    // The window is freed first so the new one reads the file written below.
    form.reset();
    QFile ini(dir.file("pelorit_rgb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nLanguage=1\r\n[Producer]\r\nUrl1=https://maker.example/\r\n");
    ini.close();
    // The program-wide language is 0 and the file says 1, so matching texts prove the window reads
    // its own settings.
    mainState().Language = 0;
    openWindow();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - https://maker.example/"));

    form->infoForm()->show();
    QStringList texts;
    for (const QLabel* l : form->infoForm()->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(TFormInfo::infoText(1))) << texts.join(u'|').toStdString();
    form->infoForm()->hide();
}

TEST_F(MainFormTest, UnsavedEditsAreNeverLostWithoutAQuestion) {
    int saves = 0;
    bool saveWorks = false;
    // The first hook does nothing; the second counts saves and returns saveWorks, so the test
    // decides whether a save fails.
    form->setProjectFileHooks({[] {}, [&](const QString&) {
                                   ++saves;
                                   return saveWorks;
                               }});
    state.Edycja = true;
    state.SaveFile = dir.file("p.led");

    // 100 answers the exit question; 102 cancels the unsaved-edits question, so nothing is saved
    // and the window stays open.
    questions.answerTask(100);
    questions.answerTask(102); // cancel
    EXPECT_FALSE(form->close());
    EXPECT_EQ(questions.asked().at(1).task.instruction, TTranslator::Get(1200));
    EXPECT_EQ(saves, 0);

    questions.answerTask(100);
    // Choosing save while the save fails keeps the window open.
    questions.answerTask(100); // save, and it fails
    EXPECT_FALSE(form->close());
    EXPECT_EQ(saves, 1);

    saveWorks = true;
    questions.answerTask(100);
    questions.answerTask(100);
    // A save that works lets the close go through; that makes two save calls in all.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(saves, 2);
}

TEST_F(MainFormTest, DiscardingEditsIsTheOperatorsChoice) {
    state.Edycja = true;
    questions.answerTask(100);
    // 101 discards the edits; no answers left pending means no further question was asked.
    questions.answerTask(101);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(MainFormTest, NewProjectOpensTheFirstSpotsPage) {
    QString clearedName;
    int clearedType = 0;
    // The first hook records the name and type passed when the schedule is cleared; the fourth
    // gives consent to lose edits.
    form->setScheduleHooks({[&](const QString& n, int t) {
                                clearedName = n;
                                clearedType = t;
                            },
                            [] { return false; }, [](bool) {}, [] { return true; }});
    form->setProjectFileHooks({[] {}, [](const QString&) { return true; }});
    state.SaveFile = QStringLiteral("/old/project.led");
    state.Edycja = true;
    newProject([](TFormNewProject& d) {
        EXPECT_EQ(d.cbX->currentText(), QStringLiteral("112")); // the remembered choice, fresh settings
        EXPECT_EQ(d.cbY->currentText(), QStringLiteral("32"));
        EXPECT_EQ(d.eNazwaSpotu->text(), QStringLiteral("1 spot z tekstem"));
        // Index 14 yields width 256 and type index 1 yields ltRG64, as the checks below show.
        d.cbX->setCurrentIndex(14);
        d.cbTyp->setCurrentIndex(1);
        d.btnOKClick();
    });
    EXPECT_EQ(clearedName, QStringLiteral("1 spot z tekstem"));
    EXPECT_EQ(clearedType, 200);
    EXPECT_EQ(state.LedX, 256);
    EXPECT_EQ(state.LedY, 32);
    EXPECT_EQ(state.LedType, ltRG64);
    // The width index is remembered for the next dialog.
    EXPECT_EQ(state.NewProjectX, 14);
    EXPECT_FALSE(state.Edycja);
    EXPECT_TRUE(state.SaveFile.isEmpty());
    EXPECT_EQ(form->currentPage(), Page::Text);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - Nowy projekt"));
    EXPECT_EQ(form->labelLEDX->text(), QStringLiteral("256"));
    EXPECT_EQ(form->lNumerIP->text(), QStringLiteral("---"));
    EXPECT_TRUE(form->Zapisz1->isEnabled());
    EXPECT_TRUE(form->mnLED2->isEnabled());
    EXPECT_FALSE(form->mnLED1->isEnabled());
    EXPECT_TRUE(form->scheduleButtons()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->pageButton(Page::Program)->isEnabled());
    EXPECT_FALSE(form->pageButton(Page::Parametry)->isEnabled());
}

TEST_F(MainFormTest, FirstSaveOfANewProjectAsksForAName) {
    QString savedTo;
    form->setProjectFileHooks({[] {}, [&](const QString& p) {
                                   savedTo = p;
                                   return true;
                               }});
    state.SaveFile.clear();
    // Queues the path for the save dialog that a project with no file opens.
    questions.answerFile(dir.file("mine.led"));
    EXPECT_TRUE(form->Zapisz1Click());
    EXPECT_EQ(savedTo, dir.file("mine.led"));
    EXPECT_EQ(state.SaveFile, dir.file("mine.led"));
    EXPECT_EQ(questions.asked().at(0).file.kind, ask::FileDialog::Save);
    // The next save goes to that file without a question.
    EXPECT_TRUE(form->Zapisz1Click());
    // The second save asks nothing, so the count stays at one.
    EXPECT_EQ(questions.asked().size(), 1u);
}

// After a project was once confirmed, every way out of the dialog but OK still leaves the
// project and the display as they are: "Anuluj", Escape and the title bar's close button.
TEST_F(MainFormTest, CancelledNewProjectChangesNothing) {
    // Counts schedule clears, so a dialog that applied anything on leaving would raise this above
    // one.
    int cleared = 0;
    form->setScheduleHooks({[&](const QString&, int) { ++cleared; }, [] { return false; }, [](bool) {},
                            [] { return true; }});
    newTextProject128x32();
    ASSERT_EQ(cleared, 1);
    // The state is changed after the first project, so any reset by a cancelled dialog would show.
    state.LedX = 160;
    state.LedType = ltR8;
    form->btnProgramClick();
    const std::pair<const char*, std::function<void(TFormNewProject&)>> ways[] = {
        {"Anuluj", [](TFormNewProject& d) { d.btnAnulujClick(); }},
        {"Escape",
         [](TFormNewProject& d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &esc);
         }},
        {"close button", [](TFormNewProject& d) { d.close(); }}};
    for (const auto& [way, leave] : ways) {
        // An init-capture is used because a structured binding cannot be captured directly in a
        // C++17 lambda.
        newProject([leave = leave](TFormNewProject& d) {
            // The dialog's choices are changed before leaving, so a dialog that applied them would
            // alter LedX and LedType.
            d.cbX->setCurrentIndex(0);
            d.cbTyp->setCurrentIndex(0);
            leave(d);
        });
        EXPECT_FALSE(form->newProjectForm()->isVisible()) << way;
        EXPECT_EQ(cleared, 1) << way;
        EXPECT_FALSE(form->newProjectForm()->result().NewStatus) << way;
        EXPECT_EQ(state.LedX, 160) << way;
        EXPECT_EQ(state.LedType, ltR8) << way;
        EXPECT_EQ(form->currentPage(), Page::Program) << way;
    }
}

TEST_F(MainFormTest, NewProjectWaitsForTheOperatorsConsentToLoseEdits) {
    bool cleared = false;
    form->setScheduleHooks({[&](const QString&, int) { cleared = true; }, [] { return false; }, [](bool) {},
                            [] { return false; }});
    // The consent hook returns false, so the dialog never opens and nothing is cleared.
    form->Nowyekran1Click(); // the dialog never opens
    EXPECT_FALSE(cleared);
}

// The name the dialog proposes for the kind chosen follows a language switch; a typed one stays.
TEST_F(MainFormTest, TheProposedFirstSpotNameFollowsTheLanguage) {
    questions.answerAllMessages(ask::Ok); // the switch tells what it did
    newProject([](TFormNewProject& d) {
        // The parameter kind chosen before a cancel is still selected when the dialog opens again.
        d.rbParam->click();
        d.btnAnulujClick();
    });
    form->ChoiceLanguage(Niemiecki);
    newProject([](TFormNewProject& d) {
        EXPECT_TRUE(d.rbParam->isChecked());
        EXPECT_EQ(d.eNazwaSpotu->text(), QStringLiteral("1 Spot mit Parametern"));
        // A name typed by hand is kept through the next language switch.
        d.eNazwaSpotu->setText(QStringLiteral("Meine Daten"));
        d.btnAnulujClick();
    });
    form->ChoiceLanguage(Polski);
    newProject([](TFormNewProject& d) {
        EXPECT_EQ(d.eNazwaSpotu->text(), QStringLiteral("Meine Daten"));
        // Going back to the text kind brings the proposed name back, now in English.
        d.rbText->click();
        d.btnAnulujClick();
    });
    form->ChoiceLanguage(Angielski);
    newProject([](TFormNewProject& d) {
        EXPECT_EQ(d.eNazwaSpotu->text(), QStringLiteral("1 spot with text"));
        d.btnAnulujClick();
    });
    form->ChoiceLanguage(Polski);
}

TEST_F(MainFormTest, ParameterFirstSpotOpensTheParameterPage) {
    bool param = false;
    // The second and third hooks read and set whether the row is a parameter spot.
    form->setScheduleHooks({[](const QString&, int) {}, [&] { return param; }, [&](bool p) { param = p; },
                            [] { return true; }});
    newProject([](TFormNewProject& d) {
        d.rbParam->click();
        EXPECT_EQ(d.eNazwaSpotu->text(), QStringLiteral("1 spot z parametrami"));
        d.btnOKClick();
    });
    EXPECT_EQ(form->currentPage(), Page::Parametry);
    for (Page p : {Page::Program, Page::Text, Page::Obrazek, Page::Animacja})
        EXPECT_FALSE(form->pageButton(p)->isEnabled());
    // "Parametry" for a row that is not a parameter spot changes nothing.
    param = false;
    // With the parameter flag false, the Parametry button leaves the Program page open.
    form->btnProgramClick();
    form->btnParametryClick();
    EXPECT_EQ(form->currentPage(), Page::Program);
}

TEST_F(MainFormTest, NetworkPanelThatCannotStartIsReported) {
    // A panel command that cannot start leads to exactly one message.
    state.NetworkPanelCommand = QStringLiteral("/nonexistent/panel");
    questions.answerMessage(ask::Ok);
    form->PolaczeniaSieciowe();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, QString::fromUtf8("Nie potrafię otworzyć okna połączeń sieciowych!"));
}

TEST_F(MainFormTest, DeveloperButtons) {
    // This developer button throws std::domain_error.
    EXPECT_THROW(form->btnTimeClick(), std::domain_error);
    form->btnPodgladClick();
    // The preview button writes PeloritTexts.txt into the working directory.
    EXPECT_TRUE(QFile::exists(dir.file("PeloritTexts.txt")));
}

TEST(MyAppException, ShowsTheMessageAndGoesOn) {
    ScriptedQuestions q;
    // Routes the questions to q for this test only, with no window.
    ScopedPort port(q);
    q.answerMessage(ask::Ok);
    MyAppException(nullptr, std::runtime_error("Division by zero"));
    ASSERT_EQ(q.asked().size(), 1u);
    // The message is a fixed prefix, CRLF, then the exception's text.
    EXPECT_EQ(q.asked()[0].text, QStringLiteral("Hmm... :O :/ !?!?!?!?....\r\nDivision by zero"));
}

TEST_F(MainFormTest, TextDumpIsUploadedToTheDisplay) {
    // An emulated controller that accepts only these credentials.
    emu::ControllerEmulator display("admin", "secret");
    ASSERT_TRUE(display.start());
    state.LEDIPStr = QString::fromLatin1(display.addressText());
    state.UserName = QStringLiteral("admin");
    state.Password = QStringLiteral("secret");
    // The dump has to be written before it can be sent.
    form->btnPodgladClick();
    questions.answerMessage(ask::Ok);
    form->btnWyslijClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, QStringLiteral("File Uploaded "));
    const auto files = display.state().files;
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.back().first, QByteArray("PeloritTexts.txt"));
    // The last stored file carries the dump's name and its first line.
    EXPECT_TRUE(files.back().second.startsWith("Text000\t[Animation]\r\n"));

    // A wrong password is a failure, not "File Uploaded".
    state.Password = QStringLiteral("wrong");
    questions.answerMessage(ask::Ok);
    form->btnWyslijClick();
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_NE(questions.asked()[1].text, QStringLiteral("File Uploaded "));
    // The failure message must not show the password.
    EXPECT_FALSE(questions.asked()[1].text.contains(QStringLiteral("wrong")));
}
