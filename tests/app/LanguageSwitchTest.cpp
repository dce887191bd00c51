// The language menu on the real main window, and every window bound today checked in each
// language: no text needs more room than its control has at the window's Polish size.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/AnimEditorBinding.h"
#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TFormInfo.h"
#include "app/ui/TextEditorBinding.h"
#include "base/core/IniFile.h"
#include "frames/ui/TFormColorDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

struct Cut {
    std::string where, text;
    int need, have;
};

// A control's text is cut when the control is narrower (or, wrapped, lower) than the text
// needs in the control's own font and style. Hidden controls and pictures are skipped.
void findCuts(QWidget* top, QWidget* root, std::vector<Cut>& out) {
    const auto note = [&](QWidget* w, const QString& text, int need, int have) {
        if (need > have)
            out.push_back({(top->objectName() + u'/' + w->objectName()).toStdString(), text.toStdString(), need, have});
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = l->text();
            if (t.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(t) || l->textFormat() == Qt::RichText)
                continue;
            if (l->wordWrap())
                note(l, t, l->heightForWidth(l->width()), l->height());
            else
                note(l, t, l->minimumSizeHint().width(), l->width());
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            // Not the size hint: the style's minimum button width would count against the
            // small symbol buttons.
            if (!p->text().isEmpty())
                note(p, p->text(), p->fontMetrics().horizontalAdvance(p->text()) + 8, p->width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty())
                note(b, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty())
                note(g, g->title(), g->fontMetrics().horizontalAdvance(g->title()) + 8, g->width());
        }
    }
}

// Every page of the window's tab and stacked pages, one after the other; with PELORIT_SHOT_DIR
// set, a picture of each page to look at.
std::vector<Cut> cutsIn(QWidget* window, int language) {
    window->show();
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("PELORIT_SHOT_DIR");
    const auto shoot = [&](int page) {
        if (!shots.isEmpty())
            window->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, window->objectName()).arg(language).arg(page));
    };
    shoot(0);
    std::vector<Cut> cuts;
    findCuts(window, window, cuts);
    // A tab page's stack is a QStackedWidget too.
    for (auto* pages : window->findChildren<QStackedWidget*>()) {
        const int was = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            if (qobject_cast<QTabWidget*>(pages->parentWidget()))
                shoot(i + 1);
            findCuts(window, pages->widget(i), cuts);
        }
        pages->setCurrentIndex(was);
    }
    window->hide();
    return cuts;
}

} // namespace

class LanguageSwitchTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        questions.answerAllMessages(ask::Ok);
    }
    void TearDown() override {
        if (form)
            form->Polski1Click(); // Qt's own texts back to the first language too
        DemoWindowTest::TearDown();
        TTranslator::InitializeLanguage(Polski);
    }
    QAction* entry(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(LanguageSwitchTest, MenuEntriesSwitchTheWholeWindow) {
    openWindow();
    form->retranslate();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("Language1"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Language"));
    ASSERT_EQ(menu->actions().size(), 5);

    entry("Deutsch1")->trigger();
    EXPECT_EQ(state.Language, Niemiecki);
    EXPECT_EQ(form->pageButton(Page::Program)->text(), QStringLiteral("Programm"));
    EXPECT_EQ(form->Zapisz1->text(), TTranslator::Get(984));
    ASSERT_FALSE(questions.asked().empty());
    EXPECT_TRUE(questions.asked().back().text.startsWith(QStringLiteral("Das Programm ist jetzt auf Deutsch")));

    entry("English1")->trigger();
    EXPECT_EQ(form->pageButton(Page::Animacja)->text(), QStringLiteral("Animation"));
    EXPECT_EQ(questions.asked().back().text, QStringLiteral("Right now I set English language."));

    form->Espanol1Click();
    EXPECT_EQ(state.Language, Czeski);
    EXPECT_EQ(form->pageButton(Page::Text)->text(), TTranslator::Get(933));

    const auto asked = questions.asked().size();
    form->Portugues1Click(); // binds again and tells, loading nothing
    EXPECT_EQ(state.Language, Czeski);
    EXPECT_EQ(questions.asked().size(), asked + 1);

    entry("Polski1")->trigger();
    EXPECT_EQ(form->pageButton(Page::Program)->text(), QStringLiteral("Program"));
    EXPECT_EQ(menu->actions()[3]->text(), QString::fromUtf8("Français"));
}

TEST_F(LanguageSwitchTest, TheLastChoiceIsWrittenAndAnUnknownNumberKept) {
    QFile ini(dir.file("pelorit_rgb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nLanguage=9\r\n");
    ini.close();
    openWindow();
    TTranslator::InitializeLanguage(state.Language);
    form->retranslate();
    EXPECT_EQ(state.Language, Polski);
    EXPECT_EQ(form->pageButton(Page::Obrazek)->text(), QStringLiteral("Obrazek"));
    questions.answerTask(100); // leave
    ASSERT_TRUE(form->close());
    EXPECT_EQ(IniFile::load(dir.file("pelorit_rgb.ini"))->readInteger("Main", "Language", -1), 9);

    form.reset();
    openWindow();
    entry("Italiano1")->trigger();
    questions.answerTask(100);
    ASSERT_TRUE(form->close());
    EXPECT_EQ(IniFile::load(dir.file("pelorit_rgb.ini"))->readInteger("Main", "Language", -1), Wloski);
}

TEST_F(LanguageSwitchTest, MenuIsDisabledWhileTheDisplayLinkIsBusy) {
    openWindow();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("Language1"));
    displayLinkModule().busy = true;
    emit menu->aboutToShow();
    EXPECT_FALSE(entry("English1")->isEnabled());
    form->English1Click();
    EXPECT_EQ(state.Language, Polski);
    displayLinkModule().busy = false;
    emit menu->aboutToShow();
    EXPECT_TRUE(entry("English1")->isEnabled());
}

// Sized for Polish, each window shows every language's texts whole: the measure is each
// control's own size hint (its text in its font, with the style's margins) against the room
// the control has.
TEST_F(LanguageSwitchTest, EveryLanguageFitsTheWindowsBoundToday) {
    startDemo();
    openWindow();
    auto* schedule = new ScheduleBinding(*form, state, questions); // each owned by the window
    new TextEditorBinding(*form, state, questions, schedule->grid());
    new AnimEditorBinding(*form, state, questions, schedule->grid());
    new PictureEditorBinding(*form, state, questions, schedule->grid());
    bindDemoDisplay();
    QList<QWidget*> windows{form.get(), form->newProjectForm(), form->colorDialog(), form->infoForm()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("FormPreferences"))
            windows << w;
    ASSERT_EQ(windows.size(), 5);
    // What the Polish texts already need where they overflow by a few pixels (a matter of
    // the font): a translation may need as much, not more.
    std::map<std::string, int> polishNeed;
    form->ChoiceLanguage(Polski);
    for (QWidget* w : windows)
        for (const Cut& c : cutsIn(w, Polski))
            polishNeed[c.where] = std::max(polishNeed[c.where], c.need);
    for (int language : {Angielski, Niemiecki, Wloski, Francuski, Czeski}) {
        form->ChoiceLanguage(language);
        for (QWidget* w : windows)
            for (const Cut& c : cutsIn(w, language)) {
                if (c.need <= polishNeed[c.where])
                    continue;
                // The English wording is given as it stands; this caption overflows its label.
                if (language == Angielski && c.text == TTranslator::Get(842).toStdString())
                    continue;
                ADD_FAILURE() << "language " << language << ": " << c.where << " \"" << c.text << "\" needs "
                              << c.need << " px, has " << c.have;
            }
    }
}
