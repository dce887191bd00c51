// The display settings dialog's reads and sends, page by page: working hours, clock,
// brightness, network, and the service page's stored texts and password. Widget-free: the
// dialog calls these and then shows PreferencesModule again; every question goes through the
// port in the context, every exchange through its DisplayCommands.
//
// A read that fails (the operator gave up its retry question, or a single-attempt read got no
// answer) leaves the command's defaults on the page and marks those fields unread; a page with
// unread fields cannot be sent until a read succeeds or each of them is edited.
#pragma once

#include "displaylink/core/DisplayLinkModule.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

struct MainState;
class DisplayCommands;
class SecretStore;
namespace ask {
class QuestionPort;
}

struct PrefsContext {
    MainState& st;
    DisplayLinkModule& link; // LedSkan, the connection's serial and the dialog's values (prefs)
    DisplayCommands& commands;
    ask::QuestionPort& questions;
    SecretStore& secrets;
    std::function<void(int ms)> pause;         // between stored-text commands; empty: sleep
    std::function<void(int row)> textRowShown; // Tekst[row] was just read: show it
    std::function<QDateTime()> now;            // the computer's clock; empty: the system's
};

// The dialog opens: values read from another display than the connected one are dropped.
void beginOpening(PrefsContext& c);
// The page became the shown page: its values are read (the service page reads nothing).
void readPage(PrefsContext& c, SettingsPage page);
// True when the page's send may run: none of its values is unread.
bool pageSendable(const PreferencesModule& m, SettingsPage page);
// The operator set a value: it is no longer unread.
void fieldEdited(PreferencesModule& m, PrefField f);

// Working hours. The box's rule: ticked while both hours are 0 gives 6 and 22.
void setWorkTyp(PreferencesModule& m, bool ticked);
void ReadWork(PrefsContext& c);
// With the box ticked, continuous work (0 and 0) is sent.
void SendWork(PrefsContext& c);

// Clock. A failed read says so and shows the computer's clock.
void ReadClock(PrefsContext& c);
void ClockFromSystem(PrefsContext& c);
void SendClock(PrefsContext& c);

// Brightness.
void ReadLight(PrefsContext& c);
void SendLight(PrefsContext& c);

// Network. Automatic addressing hides the numbers; the send checks them, asks about unsaved
// edits and for confirmation, and on success restarts the display, drops the connection and
// leaves a fresh project: true then (the dialog closes).
void setDHCPChoice(PreferencesModule& m, bool automatic);
void ReadEthernet(PrefsContext& c);
bool SendEthernet(PrefsContext& c);
// The query of the manual send: "ask.cgi?ip=a.b.c.d&msk=...&gw=...&pdns=...".
QByteArray ethernetQuery(const tInf& inf);
