#include "app/ui/NotBuiltYet.h"

#include "app/ui/T_MainForm.h"

#include <QAction>

namespace {

// An action that the display menu's code enables with a connection is turned off again.
void hold(QAction* a) {
    a->setEnabled(false);
    QObject::connect(a, &QAction::enabledChanged, a, [a](bool on) {
        if (on) a->setEnabled(false);
    });
}

} // namespace

void holdNotBuiltDisabled(T_MainForm& f) {
    // Fetching the project and its frames back from the display.
    hold(f.mnLED1);
    hold(f.mnLED6);
    // The parameter editor: its page would show only the schedule's panels (a new parameter
    // spot stays on the schedule page).
    f.holdPageDisabled(Page::Parametry);
}
