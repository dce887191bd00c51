// The language menu on the real main window.
#include "tests/app/MainWindowFixture.h"

#include "base/core/IniFile.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

// Every message is answered with Ok, because each language switch tells the operator what it did.
class LanguageSwitchTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        questions.answerAllMessages(ask::Ok);
    }
    void TearDown() override {
        // Puts the window back into Polish before the base TearDown frees it, so the next test
        // starts from there.
        if (form)
            form->Polski1Click(); // Qt's own texts back to the first language too
        DemoWindowTest::TearDown();
        // Resets the program-wide translator even when no window was opened.
        TTranslator::InitializeLanguage(Polski);
    }
    // Looks the action up by object name and returns null when no such action exists.
    QAction* entry(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(LanguageSwitchTest, MenuEntriesSwitchTheWholeWindow) {
    openWindow();
    form->retranslate();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("Language1"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Language"));
    // The language menu holds five entries.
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

    // The Spanish handler leaves the language set to Czeski, as the assertion records.
    form->Espanol1Click();
    EXPECT_EQ(state.Language, Czeski);
    EXPECT_EQ(form->pageButton(Page::Text)->text(), TTranslator::Get(933));

    const auto asked = questions.asked().size();
    // The Portuguese handler keeps Czeski and adds exactly one message.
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
    // Writes an unknown language number, 9, with CRLF line ends as the ini file uses.
    ini.write("[Main]\r\nLanguage=9\r\n");
    ini.close();
    openWindow();
    TTranslator::InitializeLanguage(state.Language);
    form->retranslate();
    EXPECT_EQ(state.Language, Polski);
    EXPECT_EQ(form->pageButton(Page::Obrazek)->text(), QStringLiteral("Obrazek"));
    // Button 100 leaves the program, which writes the settings.
    questions.answerTask(100); // leave
    ASSERT_TRUE(form->close());
    EXPECT_EQ(IniFile::load(dir.file("pelorit_rgb.ini"))->readInteger("Main", "Language", -1), 9);

    form.reset();
    openWindow();
    entry("Italiano1")->trigger();
    questions.answerTask(100);
    ASSERT_TRUE(form->close());
    // After a choice from the menu, the chosen language's number replaces the kept 9.
    EXPECT_EQ(IniFile::load(dir.file("pelorit_rgb.ini"))->readInteger("Main", "Language", -1), Wloski);
}

TEST_F(LanguageSwitchTest, MenuIsDisabledWhileTheDisplayLinkIsBusy) {
    openWindow();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("Language1"));
    // While the display link is busy, the entries are disabled each time the menu is about to
    // show.
    displayLinkModule().busy = true;
    emit menu->aboutToShow();
    EXPECT_FALSE(entry("English1")->isEnabled());
    // Calling the handler directly while busy also leaves the language unchanged.
    form->English1Click();
    EXPECT_EQ(state.Language, Polski);
    displayLinkModule().busy = false;
    emit menu->aboutToShow();
    EXPECT_TRUE(entry("English1")->isEnabled());
}
