/*
 * Builds the display settings dialog as a child of owner, gives it the connection's command
 * timings and the web-page opener, and points the link's openSettings hook at the dialog for as
 * long as the dialog exists.
 */
#include "displaylink/ui/PreferencesBinding.h"

#include "displaylink/ui/ConnectionBinding.h"

TFormPreferences* bindPreferences(QWidget* owner, MainState& state, DisplayLinkModule& link,
                                  ask::QuestionPort& questions, SecretStore& secrets,
                                  const ConnectionBinding& connection,
                                  std::function<bool(const QString&)> openWebPage) {
    TFormPreferences::Services services;
    // connection is captured by reference and read on every call, so it must outlive the dialog.
    services.timings = [&connection] { return connection.commandTimings(); };
    services.openWebPage = std::move(openWebPage);
    auto* form = new TFormPreferences(state, link, questions, secrets, std::move(services), owner);
    link.hooks.openSettings = [form](SettingsPage page) { form->ShowOn(page); };
    // Clearing the hook when the form is destroyed keeps it from calling into freed memory; link
    // is also captured by reference and must outlive the form.
    QObject::connect(form, &QObject::destroyed, [&link] { link.hooks.openSettings = nullptr; });
    return form;
}
