/*
 * Runs the credential dialogs through GetPassPort and applies their answers. QueryGetPASS copies
 * the confirmed credentials; QueryGetIP_PASS parses the typed address, rewrites ip in canonical
 * form, and chooses, field by field, between the typed value and the one remembered for the new
 * address.
 */
#include "displaylink/core/GetPass.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"

bool QueryGetPASS(GetPassPort& dialog, DisplayCredentials& credentials) {
    const auto typed = dialog.askPassword(credentials);
    if (!typed) return false;
    credentials = *typed;
    return true;
}

bool QueryGetIP_PASS(GetPassPort& dialog, ask::QuestionPort& questions, tIP& ip,
                     DisplayCredentials& credentials,
                     const std::function<DisplayCredentials(const QString&)>& rememberedFor) {
    // Saved before ip.IPs is overwritten, so the parsed address can be compared with the one the
    // dialog was opened for.
    const QString offeredFor = ip.IPs;
    const auto typed = dialog.askAddressAndPassword(ip.IPs, credentials);
    if (!typed) return false;
    const auto a = parseTypedAddress(typed->address);
    if (!a) {
        ask::inform(questions, TTranslator::Get(616), ask::Icon::Warning);
        return false;
    }
    ip.IP = a->ip;
    ip.Port = a->port;
    ip.IPs = addressText(a->ip, a->port);
    const bool sameDisplay = sameDisplayAddress(ip.IPs, offeredFor);
    const DisplayCredentials there =
        sameDisplay || !rememberedFor ? DisplayCredentials{} : rememberedFor(ip.IPs);
    credentials.password = typed->passwordTyped || sameDisplay ? typed->password : there.password;
    credentials.user = typed->userTyped || sameDisplay || there.user.isEmpty() ? typed->user : there.user;
    return true;
}
