#include "app/ui/NotBuiltYet.h"

#include "app/ui/T_MainForm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// An action that the display menu's code enables with a connection is turned off again.
void hold(QAction* a) {
    a->setEnabled(false);
    QObject::connect(a, &QAction::enabledChanged, a, [a](bool on) {
        if (on) a->setEnabled(false);
    });
}

// Nothing enables these widgets again; a disabled widget is also sent no clicks.
void hold(QWidget* w) {
    w->setEnabled(false);
    w->unsetCursor();
}

} // namespace

void holdNotBuiltDisabled(T_MainForm& f) {
    // The display settings dialog: working hours, clock, brightness, network, password, the
    // stored texts and the update check are its pages; the address label opens its network page.
    for (QAction* a : {f.mnLED3, f.mnLED4, f.mnLED5, f.mnLED7, f.mnLED9, f.mnLED8, f.mnLED10})
        hold(a);
    hold(f.lNumerIP);
    // Fetching the project and its frames back from the display.
    hold(f.mnLED1);
    hold(f.mnLED6);
    // The hardware manager.
    hold(f.btnHardwareManager);
    // The picture, animation and parameter editors: their pages would show only the
    // schedule's panels (a new spot of theirs stays on the schedule page).
    f.holdPageDisabled(Page::Obrazek);
    f.holdPageDisabled(Page::Animacja);
    f.holdPageDisabled(Page::Parametry);
}
