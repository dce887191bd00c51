/*
 * Builds secret-store keys from a canonical form of a display's address, and uses them to read and
 * write that display's user name and password. Reading falls back to the settings' last display
 * pair only when the address names that same display. Writing updates both the store and that
 * settings pair, so the next run can offer them either way.
 */
#include "displaylink/core/DisplayPasswords.h"

#include "base/core/SecretStore.h"
#include "displaylink/core/AddressText.h"
#include "project/core/MainState.h"

namespace {

// The canonical text, so "192.168.001.007" and "192.168.1.7:80" name one display.
QString canonicalAddress(const QString& addressText) {
    const auto a = parseTypedAddress(addressText);
    // Text that does not parse keeps its trimmed form; the readers below return nothing for such
    // addresses before they consult the store.
    return a ? ::addressText(a->ip, a->port) : addressText.trimmed();
}

} // namespace

QString displayPasswordKey(const QString& addressText) {
    return QStringLiteral("display-password@") + canonicalAddress(addressText);
}

QString displayUserKey(const QString& addressText) {
    return QStringLiteral("display-user@") + canonicalAddress(addressText);
}

QString rememberedPassword(SecretStore& secrets, const MainState& st, const QString& addressText) {
    if (!parseTypedAddress(addressText)) return {};
    if (const auto p = secrets.read(displayPasswordKey(addressText)); p && !p->isEmpty()) return *p;
    // An empty stored password falls through to the settings' pair, which serves only its own
    // address.
    if (sameDisplayAddress(addressText, st.LedIP_FileINI)) return st.LedPAss_FileIni;
    return {};
}

DisplayCredentials rememberedCredentials(SecretStore& secrets, const MainState& st,
                                         const QString& addressText) {
    // Starts from the last user name used; a non-empty one stored for this address replaces it.
    DisplayCredentials c{st.UserName, rememberedPassword(secrets, st, addressText)};
    if (parseTypedAddress(addressText))
        if (const auto u = secrets.read(displayUserKey(addressText)); u && !u->isEmpty()) c.user = *u;
    return c;
}

void rememberCredentials(SecretStore& secrets, MainState& st, const QString& addressText,
                         const DisplayCredentials& credentials) {
    st.LedIP_FileINI = addressText;
    st.LedPAss_FileIni = credentials.password;
    // A store that cannot be reached keeps nothing: the settings' pair still serves this run.
    secrets.write(displayPasswordKey(addressText), credentials.password);
    // An empty user name is not written, so one stored earlier for this address stays.
    if (!credentials.user.isEmpty()) secrets.write(displayUserKey(addressText), credentials.user);
}
