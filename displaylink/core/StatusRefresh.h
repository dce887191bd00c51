// The status panel's automatic refresh: every few seconds, while a display is connected, the
// box is ticked and the panel shows, what the display plays, its clock, temperature and light
// sensor. The first failed read stops it with a message, once.
#pragma once

#include <QDateTime>
#include <QLocale>

#include <QString>
#include <optional>

#include <functional>

struct MainState;
class DisplayCommands;
namespace ask {
class QuestionPort;
}

inline constexpr int kAutoRefreshMs = 3000;

struct StatusReading {
    QString program;   // what the display plays
    QString position;  // where in it
    QString dateTime;  // its clock, or the computer's when the display's cannot be read
    QString tempLight; // "21(C), 55 %"
};

struct AutoRefreshView {
    std::function<bool()> panelShown;
    std::function<void()> stopTimer;
    std::function<void(const StatusReading&)> show;
    // The box unticked and the captions and values hidden.
    std::function<void()> stopped;
};

// One timer event.
// The date and time are shown in the program's language unless locale says otherwise.
void TimerAutoRefreshTimer(const MainState& st, DisplayCommands& commands, ask::QuestionPort& q,
                           const AutoRefreshView& view, const std::function<QDateTime()>& now = {},
                           const std::optional<QLocale>& locale = std::nullopt);

// A date and time as the panel shows it: the short date, a space, the long time.
QString statusDateTimeText(const QDateTime& t, const QLocale& locale);
