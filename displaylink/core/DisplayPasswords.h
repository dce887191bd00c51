// Display passwords remembered in the secret store, one per display address, so the password
// of one display is never offered to (and sent to) another one; the web user name beside it.
#pragma once

#include "displaylink/core/LedSkan.h"

#include <QString>

struct MainState;
class SecretStore;

// The secret store's names for the password and the user name of the display at addressText.
QString displayPasswordKey(const QString& addressText);
QString displayUserKey(const QString& addressText);

// The password remembered for the display at addressText; empty when there is none. The last
// display's password of the settings counts only for that display's address.
QString rememberedPassword(SecretStore& secrets, const MainState& st, const QString& addressText);

// The user name and password to offer for the display at addressText: those remembered for
// it; with no user name remembered there, the last one used (st.UserName).
DisplayCredentials rememberedCredentials(SecretStore& secrets, const MainState& st,
                                         const QString& addressText);

// Remembers the credentials that a display accepted: in the secret store under its address,
// and the password as the last display and password of the settings.
void rememberCredentials(SecretStore& secrets, MainState& st, const QString& addressText,
                         const DisplayCredentials& credentials);
