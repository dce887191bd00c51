#include "displaylink/core/GetPass.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"

bool QueryGetPASS(GetPassPort& dialog, QString& password) {
    const auto typed = dialog.askPassword(password);
    if (!typed) return false;
    password = *typed;
    return true;
}

bool QueryGetIP_PASS(GetPassPort& dialog, ask::QuestionPort& questions, tIP& ip, QString& password,
                     const std::function<QString(const QString&)>& rememberedFor) {
    const QString offeredFor = ip.IPs;
    const auto typed = dialog.askAddressAndPassword(ip.IPs, password);
    if (!typed) return false;
    const auto a = parseTypedAddress(typed->address);
    if (!a) {
        ask::inform(questions, TTranslator::Get(616), ask::Icon::Warning);
        return false;
    }
    ip.IP = a->ip;
    ip.Port = a->port;
    ip.IPs = addressText(a->ip, a->port);
    if (typed->passwordTyped || sameDisplayAddress(ip.IPs, offeredFor))
        password = typed->password;
    else
        password = rememberedFor ? rememberedFor(ip.IPs) : QString();
    return true;
}
