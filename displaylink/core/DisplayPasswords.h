// Display passwords remembered in the secret store, one per display address, so the password
// of one display is never offered to (and sent to) another one.
#pragma once

#include <QString>

struct MainState;
class SecretStore;

// The secret store's name for the password of the display at addressText.
QString displayPasswordKey(const QString& addressText);

// The password remembered for the display at addressText; empty when there is none. The last
// display's password of the settings counts only for that display's address.
QString rememberedPassword(SecretStore& secrets, const MainState& st, const QString& addressText);

// Remembers the password that a display accepted: in the secret store under its address, and
// as the last display and password of the settings.
void rememberPassword(SecretStore& secrets, MainState& st, const QString& addressText,
                      const QString& password);
