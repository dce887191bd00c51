#include "displaylink/core/StatusRefresh.h"

#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/NetworkText.h"
#include "project/core/MainState.h"

#include <QRegularExpression>

QString statusDateTimeText(const QDateTime& t, const QLocale& locale) {
    // The long time without its time zone: the display's clock has none.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return locale.toString(t.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(t.time(), timeFormat.trimmed());
}

void TimerAutoRefreshTimer(const MainState& st, DisplayCommands& commands, ask::QuestionPort& q,
                           const AutoRefreshView& view, const std::function<QDateTime()>& now,
                           const std::optional<QLocale>& locale) {
    if (!st.LEDOnline) {
        // A new project or a reset left the display: nothing to ask any more.
        call(view.stopTimer);
        call(view.stopped);
        return;
    }
    if (!view.panelShown || !view.panelShown()) {
        call(view.stopTimer);
        return;
    }
    if (st.LinkTimedOut) {
        // The display let a request run out of time; the operator already heard of it.
        call(view.stopTimer);
        call(view.stopped);
        return;
    }
    StatusReading r;
    QString temperature, light;
    if (!commands.SendLED_GetStatus(r.program, r.position) ||
        !commands.SendLED_GetTempLight(temperature, light)) {
        call(view.stopTimer);
        ask::inform(q, TTranslator::Get(703), ask::Icon::Warning);
        call(view.stopped);
        return;
    }
    r.program = plainNetworkText(r.program);
    r.position = plainNetworkText(r.position);
    const auto clock = commands.SendLED_GetTimeDate();
    r.dateTime = statusDateTimeText(clock ? *clock : (now ? now() : QDateTime::currentDateTime()),
                                    locale.value_or(languageLocale(st.Language)));
    r.tempLight = plainNetworkText(temperature) + QStringLiteral("(C), ") + plainNetworkText(light) +
                  QStringLiteral(" %");
    call(view.show, r);
}
