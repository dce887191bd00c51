// The main window's language menu and the switch it runs.
//
// "Language" holds five entries captioned with each language's own name, the same whatever
// language is set. Czech is not offered: only the settings file (or the window's hidden
// Espanol1Click) selects it. A switch fills the text table again (Polish, then the chosen
// table over it), lets Qt's own texts follow, makes the language current, puts the texts into
// every window again and says so in the new language. The project, the schedule and the
// connection stay as they are.
//
// While a display-link exchange runs (a search, a send, a fetch: they let events through) the
// entries are disabled and a switch does nothing: it would rebind windows that are in use.
#pragma once

#include "base/core/QuestionPort.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMenu;
struct MainState;

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    struct Entry {
        const char* name;    // the action's object name
        const char* caption; // UTF-8
        int language;
    };
    static const std::array<Entry, 5> kEntries;

    struct Hooks {
        std::function<void()> rebind; // every window's texts again
        std::function<bool()> busy;   // a display-link exchange is running
    };

    // Adds the entries to menu (which owns this from then on). Choosing an entry does
    // nothing by itself: the window connects each action to its handler.
    LanguageMenu(QMenu& menu, MainState& state, ask::QuestionPort& questions, Hooks hooks);

    // The switch to language (0 to 5; any other number switches to Polish). False, and
    // nothing changed, while the display link is busy.
    bool choose(int language);
    // Binds the current texts again and shows the switch message, loading no table and
    // keeping the language.
    bool rebindOnly();

    QAction* action(int language) const; // nullptr for a language the menu does not offer
    // The entries follow the display link's busy state (done whenever the menu opens).
    void updateEnabled();

private:
    bool busy() const { return hooks_.busy && hooks_.busy(); }
    void rebindAndTell();

    MainState& s_;
    ask::QuestionPort& ask_;
    Hooks hooks_;
    std::array<QAction*, kEntries.size()> actions_{};
};
