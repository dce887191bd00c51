#include "displaylink/core/DisplayPasswords.h"

#include "base/core/SecretStore.h"
#include "displaylink/core/AddressText.h"
#include "project/core/MainState.h"

QString displayPasswordKey(const QString& addressText) {
    // The canonical text, so "192.168.001.007" and "192.168.1.7:80" name one display.
    const auto a = parseTypedAddress(addressText);
    return QStringLiteral("display-password@") + (a ? ::addressText(a->ip, a->port) : addressText.trimmed());
}

QString rememberedPassword(SecretStore& secrets, const MainState& st, const QString& addressText) {
    if (!parseTypedAddress(addressText)) return {};
    if (const auto p = secrets.read(displayPasswordKey(addressText)); p && !p->isEmpty()) return *p;
    if (sameDisplayAddress(addressText, st.LedIP_FileINI)) return st.LedPAss_FileIni;
    return {};
}

void rememberPassword(SecretStore& secrets, MainState& st, const QString& addressText,
                      const QString& password) {
    st.LedIP_FileINI = addressText;
    st.LedPAss_FileIni = password;
    // A store that cannot be reached keeps nothing: the settings' pair still serves this run.
    secrets.write(displayPasswordKey(addressText), password);
}
