/*
 * Makes the hardware manager window as a child of owner, points the link's openHardwareManager
 * hook at its ShowModals, and clears the hook when the window is destroyed.
 */
#include "displaylink/ui/SupervisorBinding.h"

#include "displaylink/ui/ConnectionBinding.h"

TFormSupervisor* bindSupervisor(QWidget* owner, MainState& state, DisplayLinkModule& link,
                                ask::QuestionPort& questions, const ConnectionBinding& connection) {
    // connection is captured by reference and read on each call, so it must outlive the window.
    auto* form = new TFormSupervisor(state, link, questions, [&connection] { return connection.commandTimings(); },
                                     owner);
    link.hooks.openHardwareManager = [form] { form->ShowModals(); };
    QObject::connect(form, &QObject::destroyed, [&link] { link.hooks.openHardwareManager = nullptr; });
    return form;
}
