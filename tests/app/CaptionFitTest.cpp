// Every window of the program in every language, at its minimum size: no caption, list entry,
// column head or title is cut, the prompts included, and no window shows Polish words (or,
// outside English, the English ones) where its language has words of its own.
#include "tests/app/MainWindowFixture.h"
#include "tests/support/CaptionCuts.h"

#include "Languages/core/LanguageTables.h"
#include "app/ui/AnimEditorBinding.h"
#include "app/ui/FrameToolBinding.h"
#include "app/ui/LanFinderSetup.h"
#include "app/ui/ParamEditorBinding.h"
#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ProjectBudgetBinding.h"
#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "base/ui/TaskDialogWindow.h"
#include "base/ui/WindowFit.h"
#include "editors/ui/TTextFrame.h"
#include "editors/ui/TextEditorPage.h"
#include "project/core/MainDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>

#include <map>
#include <set>

namespace {

const int kLanguages[] = {Polski, Angielski, Niemiecki, Wloski, Francuski, Czeski};

// One language's table as its file holds it.
std::map<int, QString> table(int language) {
    const QString code = language == Polski ? QStringLiteral("pl") : TTranslator::languageCode(language);
    QFile f(QStringLiteral(":/texts/texts_%1.tsv").arg(code));
    std::map<int, QString> t;
    if (!f.open(QIODevice::ReadOnly)) return t;
    TTranslator::clear();
    TTranslator::overlay(f.readAll());
    for (int id = 0; id < TTranslator::kEntries; ++id)
        if (!TTranslator::Get(id).isEmpty())
            t[id] = TTranslator::Get(id).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

class CaptionFitTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        registerLanguageTables();
        for (int l : kLanguages)
            tables[l] = table(l);
        TTranslator::InitializeLanguage(Polski);
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow(true);
        // The windows as the program's start makes them.
        auto* schedule = new ScheduleBinding(*form, state, questions);
        new ProjectFileCommands(*form, state, questions);
        text = new TextEditorBinding(*form, state, questions, schedule->grid());
        new AnimEditorBinding(*form, state, questions, schedule->grid());
        new FrameToolBinding(*form, state, questions, schedule);
        new ProjectBudgetBinding(*form, state);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        new ParamEditorBinding(*form, state, questions);
        createLanFinder(*form, link.discovery, connection->discovery().listenPort(), questions);
        new PictureEditorBinding(*form, state, questions, schedule->grid());
        questions.answerAllMessages(ask::Ok);
        form->retranslate();
        // A name that is no language's word: the spot's name is the operator's, not a text.
        newProject([](TFormNewProject& d) {
            d.cbX->setCurrentIndex(6);
            d.cbY->setCurrentIndex(3);
            d.eNazwaSpotu->setText(QStringLiteral("Spot A-1"));
            d.btnOKClick();
        });
    }
    void TearDown() override {
        if (form) form->Polski1Click(); // Qt's own texts back to the first language too
        DemoWindowTest::TearDown();
        TTranslator::InitializeLanguage(Polski);
    }

    // The program's windows but the prompts, which are measured as they open, and the windows
    // that nothing shows: the LED picture window and the second display finder.
    QList<QWidget*> windows() {
        static const QStringList neverShown{QStringLiteral("DisplayForm"), QStringLiteral("ChooseForm"),
                                            QStringLiteral("FormChangeIP")};
        QList<QWidget*> list{form.get()};
        for (QWidget* w : form->findChildren<QWidget*>())
            if (w->isWindow() && !qobject_cast<QMenu*>(w) && w != connection->formGetPass() &&
                !neverShown.contains(w->objectName()))
                list << w;
        return list;
    }

    // The least the window's layouts allow with the texts and the page of the moment (pages
    // that were hidden when their texts changed have not told their window yet).
    static QSize minimumOf(QWidget* w) {
        QCoreApplication::processEvents();
        ui::measureAfresh(*w);
        return w->minimumSize().expandedTo(w->minimumSizeHint());
    }

    // A window at its minimum size, every page of it.
    std::vector<cuts::Cut> atMinimum(QWidget* w, int language) {
        const QSize was = w->size();
        w->show();
        const QString shots = qEnvironmentVariable("PELORIT_SHOT_DIR");
        auto found = cuts::inWindow(
            w,
            [&](int page) {
                if (!shots.isEmpty())
                    w->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                       .arg(shots, w->objectName())
                                       .arg(language)
                                       .arg(page));
            },
            [&] {
                w->resize(minimumOf(w));
                QCoreApplication::processEvents();
            });
        w->hide();
        w->resize(was);
        return found;
    }

    // The password prompt as a connection opens it, with and without the address line.
    std::vector<cuts::Cut> prompts() {
        std::vector<cuts::Cut> found;
        TFormGetPAss* f = connection->formGetPass();
        for (bool address : {false, true}) {
            whenShown(f, [&] {
                const auto c = cuts::inWindow(f, {}, [&] {
                    f->resize(minimumOf(f));
                    QCoreApplication::processEvents();
                });
                found.insert(found.end(), c.begin(), c.end());
                f->reject();
            });
            if (address)
                f->askAddressAndPassword(QStringLiteral("127.0.0.1"), {});
            else
                f->askPassword({});
        }
        return found;
    }

    // The main window's task dialogs as the question port opens them, at the size they open
    // with: their wrapped texts take the height their width leaves them.
    std::vector<cuts::Cut> taskDialogs() {
        std::vector<cuts::Cut> found;
        const MainDialogs& d = mainDialogs();
        for (const ask::TaskDialog* t :
             {&d.dialogNoFindLED, &d.dialogEditUser, &d.StatusDialog, &d.TaskDialog, &d.TaskDialogDelete,
              &d.dialogEXIT, &d.DialogSzukajLED, &d.dialogFindedLED}) {
            TaskDialogWindow w(*t, form.get());
            w.show();
            const auto c = cuts::inWindow(&w);
            found.insert(found.end(), c.begin(), c.end());
        }
        return found;
    }

    std::map<int, std::map<int, QString>> tables;
    TextEditorBinding* text = nullptr;
};

} // namespace

TEST_F(CaptionFitTest, EveryWindowShowsItsWordsWholeInEveryLanguage) {
    const auto all = windows();
    ASSERT_GE(all.size(), 9);

    for (int language : kLanguages) {
        form->ChoiceLanguage(language);
        std::vector<cuts::Cut> found;
        for (QWidget* w : all) {
            const auto c = atMinimum(w, language);
            found.insert(found.end(), c.begin(), c.end());
        }
        // The text editor's further options take room of their own.
        TTextFrame* f = text->page()->textFrame();
        form->btnTextClick();
        f->cbExtendText->click();
        const auto extended = atMinimum(form.get(), language);
        found.insert(found.end(), extended.begin(), extended.end());
        f->cbExtendText->click();
        form->btnProgramClick();
        for (const auto& more : {prompts(), taskDialogs()})
            found.insert(found.end(), more.begin(), more.end());
        for (const cuts::Cut& c : found)
            ADD_FAILURE() << "language " << language << ": " << c.where << " \"" << c.text << "\" needs "
                          << c.need << " px, has " << c.have;
    }
}

TEST_F(CaptionFitTest, NoWindowShowsAnotherLanguagesWords) {
    static const QRegularExpression polishLetters(QStringLiteral("[ąćęłńśźżĄĆĘŁŃŚŹŻ]"));
    // Words that are one language's and stand in another only where that language has no
    // text of its own for them.
    std::set<QString> polish, english;
    for (const auto& [id, t] : tables[Polski])
        polish.insert(t);
    for (const auto& [id, t] : tables[Angielski])
        english.insert(t);
    const auto all = windows();
    for (int language : kLanguages) {
        if (language == Polski) continue;
        form->ChoiceLanguage(language);
        // The status bar's budget line takes its words at its next refresh.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::set<QString> own;
        for (const auto& [id, t] : tables[language])
            own.insert(t);
        for (QWidget* w : all) {
            w->show();
            QCoreApplication::processEvents();
            QStringList words = cuts::wordsIn(w, w);
            for (auto* pages : w->findChildren<QStackedWidget*>())
                for (int i = 0; i < pages->count(); ++i)
                    if (i != pages->currentIndex()) words << cuts::wordsIn(w, pages->widget(i));
            w->hide();
            // The hardware manager is a service window in English, whatever the language.
            if (w->objectName() == QStringLiteral("FormSupervisor")) continue;
            for (const QString& word : words) {
                if (own.count(word)) continue;
                EXPECT_FALSE(polish.count(word) || word.contains(polishLetters))
                    << "language " << language << ": " << w->objectName().toStdString() << " shows Polish \""
                    << word.toStdString() << "\"";
                if (language != Angielski) {
                    EXPECT_FALSE(english.count(word))
                        << "language " << language << ": " << w->objectName().toStdString()
                        << " shows English \"" << word.toStdString() << "\"";
                }
            }
        }
    }
}
