/*
 * Checks LanguageMenu against a real QMenu, a MainState and ScriptedQuestions that records every
 * message asked. The fixture's first callback counts rebinds and the second reports the busy flag.
 * SetUp and TearDown put the program's tables and Qt's own texts back to Polish, so no test starts
 * in the language another test left behind.
 */
#include "Languages/ui/LanguageMenu.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "tests/support/ScriptedQuestions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class LanguageMenuTest : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }
    void TearDown() override {
        TTranslator::InitializeLanguage(Polski);
        installPolishQt();
    }
    static void installPolishQt() {
        // The switch loads Qt's own texts too; leave the next test with the program's first language.
        QMenu m;
        MainState s;
        ScriptedQuestions q;
        q.answerAllMessages(ask::Ok);
        LanguageMenu(m, s, q, {}).choose(Polski);
    }

    // languages is declared last because members are built in declaration order, and it takes the
    // menu, the state, the questions and lambdas that read rebinds and busy.
    QMenu menu{QStringLiteral("Language")};
    MainState state;
    ScriptedQuestions questions;
    int rebinds = 0;
    bool busy = false;
    LanguageMenu languages{menu, state, questions, {[this] { ++rebinds; }, [this] { return busy; }}};
};

} // namespace

TEST_F(LanguageMenuTest, OffersFiveLanguagesUnderTheirOwnNames) {
    const QList<QAction*> entries = menu.actions();
    ASSERT_EQ(entries.size(), 5);
    const std::pair<const char*, const char*> want[] = {{"Polski1", "Polski"},     {"English1", "English"},
                                                        {"Deutsch1", "Deutsch"},   {"Franais1", "Français"},
                                                        {"Italiano1", "Italiano"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i]->objectName(), QLatin1String(want[i].first));
        EXPECT_EQ(entries[i]->text(), QString::fromUtf8(want[i].second));
    }
    // Czech has no menu entry, so action gives null for it, though choose accepts it in the later
    // tests.
    EXPECT_EQ(languages.action(Francuski), entries[3]);
    EXPECT_EQ(languages.action(Wloski), entries[4]);
    EXPECT_EQ(languages.action(Czeski), nullptr);
    // Whatever the language, the captions stay.
    questions.answerAllMessages(ask::Ok);
    languages.choose(Niemiecki);
    EXPECT_EQ(menu.title(), QStringLiteral("Language"));
    EXPECT_EQ(entries[3]->text(), QString::fromUtf8("Français"));
}

TEST_F(LanguageMenuTest, SwitchFillsBindsAndSaysSoInTheNewLanguage) {
    questions.answerAllMessages(ask::Ok);
    state.KeepFileLanguage = true;
    struct Case {
        int language;
        int shownAs;
        const char* qtCancel; // Qt's own button text follows
    } cases[] = {{Niemiecki, Niemiecki, "Abbrechen"}, {Francuski, Francuski, "Annuler"}, {Wloski, Wloski, "Annulla"},
                 {Angielski, Angielski, "Cancel"},    {Czeski, Czeski, "Zrušit"},        {Polski, Polski, "Anuluj"},
                 {Rosyjski, Polski, "Anuluj"},        {-1, Polski, "Anuluj"}};
    for (const Case& c : cases) {
        questions.clear();
        const int before = rebinds;
        ASSERT_TRUE(languages.choose(c.language));
        EXPECT_EQ(state.Language, c.shownAs) << c.language;
        EXPECT_FALSE(state.KeepFileLanguage);
        EXPECT_EQ(rebinds, before + 1) << c.language;
        ASSERT_EQ(questions.asked().size(), 1u) << c.language;
        // The expected text is read after the switch, so it is the message in the new language.
        EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(1106)) << c.language;
        EXPECT_EQ(questions.asked()[0].message.icon, ask::Icon::Information);
        // Qt's own Cancel text from the QPlatformTheme context shows that Qt's translations switch
        // as well.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.qtCancel))
            << c.language;
    }
}

TEST_F(LanguageMenuTest, ChoosingTheCurrentLanguageDoesItAllAgain) {
    questions.answerAllMessages(ask::Ok);
    languages.choose(Angielski);
    // Choosing the language already in use still rebinds and informs a second time.
    languages.choose(Angielski);
    EXPECT_EQ(rebinds, 2);
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[1].text, QStringLiteral("Right now I set English language."));
}

// German, Italian and French keep the English update and firmware texts; Czech has its own,
// whichever language came before it.
TEST_F(LanguageMenuTest, UpdateTextsInEachLanguage) {
    questions.answerAllMessages(ask::Ok);
    for (int l : {Niemiecki, Wloski, Francuski}) {
        languages.choose(l);
        EXPECT_EQ(TTranslator::Get(1109), QStringLiteral("Do you want to upgrade LED driver?")) << l;
    }
    for (int before : {Polski, Angielski}) {
        // Each Czech check starts from a different base table, showing the Czech texts do not
        // depend on it.
        TTranslator::InitializeLanguage(before);
        languages.choose(Czeski);
        EXPECT_EQ(TTranslator::Get(789), QString::fromUtf8("Chcete odeslat projekt do displeje?")) << before;
        EXPECT_EQ(TTranslator::Get(1109), QString::fromUtf8("Chcete aktualizovat software řadiče LED?")) << before;
        EXPECT_EQ(TTranslator::Get(1115), QString::fromUtf8("Korekce sekund\r\njednou denně")) << before;
    }
}

TEST_F(LanguageMenuTest, RebindOnlyKeepsTheTableAndTheLanguage) {
    questions.answerAllMessages(ask::Ok);
    languages.choose(Niemiecki);
    // The overlay marks the table so the test can tell whether rebindOnly reloads it.
    TTranslator::overlay("778\tmarker\n");
    ASSERT_TRUE(languages.rebindOnly());
    EXPECT_EQ(TTranslator::Get(778), QStringLiteral("marker"));
    EXPECT_EQ(state.Language, Niemiecki);
    // Two rebinds and two messages in all: one of each from the switch and one of each from
    // rebindOnly.
    EXPECT_EQ(rebinds, 2);
    EXPECT_EQ(questions.asked().size(), 2u);
}

TEST_F(LanguageMenuTest, DisabledWhileTheDisplayLinkIsBusy) {
    questions.answerAllMessages(ask::Ok);
    busy = true;
    // aboutToShow makes the menu consult the busy callback and enable or disable its entries.
    emit menu.aboutToShow();
    for (QAction* a : menu.actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // While busy, both calls return false and leave the language, the text table, the rebind count
    // and the message log untouched.
    EXPECT_FALSE(languages.choose(Niemiecki));
    EXPECT_FALSE(languages.rebindOnly());
    EXPECT_EQ(state.Language, Polski);
    EXPECT_EQ(TTranslator::Get(778), QString::fromUtf8("Czy chcesz wyjść z programu?"));
    EXPECT_EQ(rebinds, 0);
    EXPECT_TRUE(questions.asked().empty());

    // Once the link is free, the next opening of the menu enables the entries again.
    busy = false;
    emit menu.aboutToShow();
    for (QAction* a : menu.actions())
        EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(languages.choose(Niemiecki));
}
