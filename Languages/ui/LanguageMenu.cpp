/*
 * Builds the five language actions when constructed, first registering the foreign tables, and
 * keeps the actions in kEntries order so action() can map a language number back to its action.
 * choose() refills the text table, switches Qt's own texts, records the language in MainState and
 * then calls rebindAndTell. rebindOnly() goes straight to rebindAndTell. Both refuse while the
 * busy hook reports true, and updateEnabled greys the entries for that same condition each time
 * the menu is about to show.
 */
#include "Languages/ui/LanguageMenu.h"

#include "Languages/core/LanguageTables.h"
#include "base/core/TextTable.h"
#include "base/ui/QtTranslations.h"
#include "project/core/MainState.h"

#include <QAction>
#include <QMenu>

const std::array<LanguageMenu::Entry, 5> LanguageMenu::kEntries{{{"Polski1", "Polski", Polski},
                                                                 {"English1", "English", Angielski},
                                                                 {"Deutsch1", "Deutsch", Niemiecki},
                                                                 {"Franais1", "Français", Francuski},
                                                                 {"Italiano1", "Italiano", Wloski}}};

LanguageMenu::LanguageMenu(QMenu& menu, MainState& state, ask::QuestionPort& questions, Hooks hooks)
    : QObject(&menu), s_(state), ask_(questions), hooks_(std::move(hooks)) {
    // Registration must come before any choose() can ask InitializeLanguage for a foreign code;
    // repeated construction only registers once.
    registerLanguageTables();
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        QAction* a = menu.addAction(QString::fromUtf8(kEntries[i].caption));
        a->setObjectName(QString::fromLatin1(kEntries[i].name));
        actions_[i] = a;
    }
    connect(&menu, &QMenu::aboutToShow, this, &LanguageMenu::updateEnabled);
}

bool LanguageMenu::choose(int language) {
    if (busy())
        return false;
    // A number with no table code falls back to Polish, so the loader is never asked for an
    // unknown language.
    if (TTranslator::languageCode(language).isEmpty())
        language = Polski;
    TTranslator::InitializeLanguage(language);
    installQtTranslations(language);
    // Before the windows take their texts: some of them choose by the language (the about box).
    s_.Language = language;
    s_.KeepFileLanguage = false;
    // The rebind hook runs before the message, so the message box appears over windows that
    // already show the new texts.
    rebindAndTell();
    return true;
}

bool LanguageMenu::rebindOnly() {
    if (busy())
        return false;
    rebindAndTell();
    return true;
}

void LanguageMenu::rebindAndTell() {
    if (hooks_.rebind)
        hooks_.rebind();
    ask::inform(ask_, TTranslator::Get(1106), ask::Icon::Information);
}

QAction* LanguageMenu::action(int language) const {
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (kEntries[i].language == language)
            return actions_[i];
    return nullptr;
}

void LanguageMenu::updateEnabled() {
    // Asked once here, so all entries share one state.
    const bool free = !busy();
    for (QAction* a : actions_)
        a->setEnabled(free);
}
