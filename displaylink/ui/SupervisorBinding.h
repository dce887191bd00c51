// Puts the hardware manager behind the display link's hook: the main window's (service-mode)
// button opens it while a display is connected. The window is the owner's child; it goes with
// it, and the hook with the window.
#pragma once

#include "displaylink/ui/TFormSupervisor.h"

class ConnectionBinding;

TFormSupervisor* bindSupervisor(QWidget* owner, MainState& state, DisplayLinkModule& link,
                                ask::QuestionPort& questions, const ConnectionBinding& connection);
