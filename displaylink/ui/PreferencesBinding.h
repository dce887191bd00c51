// Puts the display settings dialog behind the display link's hook: the display menu's
// settings entries and the address label open it on their page. The dialog is the owner's
// child; it goes with it, and the hook with the dialog.
#pragma once

#include "displaylink/ui/TFormPreferences.h"

class ConnectionBinding;

TFormPreferences* bindPreferences(QWidget* owner, MainState& state, DisplayLinkModule& link,
                                  ask::QuestionPort& questions, SecretStore& secrets,
                                  const ConnectionBinding& connection,
                                  std::function<bool(const QString&)> openWebPage);
