// Connecting to a display from the display menu and what the main window adopts from it;
// the display panel's own commands (renaming the display, the address label, the hardware
// manager button). Widget-free: the window's side is reached through ConnectView and the
// schedule's hooks.
#pragma once

#include "displaylink/core/FindLed.h"

#include <QString>

#include <functional>
#include <optional>

struct MainState;
class DisplayCommands;
namespace ask {
class QuestionPort;
}

// The largest display the program takes on (a frame of it is 1.5 MB).
inline constexpr int kMaxDisplayWidth = 1024;
inline constexpr int kMaxDisplayHeight = 512;

// A size a display may report and the program can work with: positive, within the bounds,
// and an LED count the packed formats can carry (whole groups of kPackGroup). Every size the
// new-project dialog offers is one.
bool isAdoptableSize(int width, int height);

struct ConnectView {
    // true: the entries a connection opens; false: only choosing and sending stay enabled.
    std::function<void(bool connected)> displayMenu;
    std::function<void(const QString&)> caption;
    // The display data (size, host name, address) and the status panel shown.
    std::function<void(const tLedSkan&)> showConnected;
    // The status panel replaced by its "no display" text.
    std::function<void()> showDisconnected;
    // The editors' default colours for the adopted LedType.
    std::function<void()> setDefaultLedType;
};

struct ConnectContext {
    FindLedContext find;
    ConnectView view;
};

// The display menu's "choose a display". True when a display is connected and adopted.
// The project is replaced (and its unsaved edits given up) only when that happens: a search
// that is cancelled or a display that is refused leaves the project as it was.
bool mnWybierzEkranClick(ConnectContext& c);

// The main window's caption while connected to led, and after a failed connection, in the
// current language.
QString connectedCaption(const MainState& st, const tLedSkan& led);
QString notConnectedCaption();

// Renames the connected display: asks for a name (five or more characters of znaki) until one
// is given or the operator cancels, then sends it. The new name when the display took it.
std::optional<QString> lNazwaHostaClick(MainState& st, tLedSkan& led, ask::QuestionPort& q,
                                        DisplayCommands& commands);

// The address label: when connected, offers the settings dialog's Ethernet page.
void lNumerIPClick(const MainState& st, ask::QuestionPort& q, const DisplayLinkHooks& hooks);

// The hardware manager button: only with a display connected.
void btnHardwareManagerClick(const MainState& st, ask::QuestionPort& q, const DisplayLinkHooks& hooks);
