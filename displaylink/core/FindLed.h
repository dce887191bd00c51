// Finding a display and reading what it is: the search dialog, the automatic search (one
// "EHLO", answers collected for the search window), the choice among the displays that
// answered or the typed address, the password, and the first queries (size, host name,
// firmware version). Widget-free: every question goes through the ports it is given.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayLinkModule.h"

#include <QString>

#include <functional>

struct MainState;
class GetPassPort;
class DisplaySearch;
class SecretStore;
class StatusPort;
namespace ask {
class QuestionPort;
}

// More answers than this in one search are not listed.
inline constexpr int kMaxFoundDisplays = 64;

struct FindLedContext {
    MainState& st;
    DisplayLinkModule& link; // LedSkan and where the search goes
    ask::QuestionPort& questions;
    GetPassPort& passwords;
    StatusPort& status;
    SecretStore& secrets;
    DisplaySearch& search;
    CommandTimings timings = CommandTimings::production();
    // Runs in each of the search's 101 progress steps (0..100) and must let posted events
    // through. Unset: each step waits its share of the search window on the wall clock.
    std::function<void(int step)> waitStep;
    // Opens the system's network-connections panel and waits for it.
    std::function<void()> openNetworkPanel;
    // Out: why no display was taken, when the operator has not been told yet (the display
    // refused the password); the caller says it in its own "not connected" message.
    QString failure;
};

// An answer handed over by the listener: appended to FindedLED (and the debug log).
void appendFoundDisplay(MainState& st, const QString& line);

// True when a display was found or entered, its password given and its size, host name and
// version read; link.LedSkan then describes it. Nothing of the main window is adopted here.
bool ToFindLED(FindLedContext& c);

// The firmware version times 100 as "#.##" ("1.04", "1.5", "" for 0).
QString versionText(double versionTimes100);
