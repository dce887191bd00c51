// The address and password questions of a connection. The window (TFormGetPAss) only shows
// the fields and returns what was typed; the rules for the typed address are here.
#pragma once

#include "displaylink/core/AddressText.h"
#include "displaylink/core/LedSkan.h"

#include <QString>

#include <functional>
#include <optional>

namespace ask {
class QuestionPort;
}

// An address typed by the operator.
struct tIP {
    IPv4Bytes IP{};
    QString IPs; // "a.b.c.d" or "a.b.c.d:port"
    int Port = 80;
};

struct TypedAddress {
    QString address;
    QString password;
    bool passwordTyped = false; // the operator changed the password field
    QString user;
    bool userTyped = false; // the operator changed the user-name field
};

// The dialog itself; tests answer it from a script.
class GetPassPort {
public:
    virtual ~GetPassPort() = default;
    // The user name and password fields, preset; nothing when cancelled.
    virtual std::optional<DisplayCredentials> askPassword(const DisplayCredentials& preset) = 0;
    // The address above them, all preset; nothing when cancelled.
    virtual std::optional<TypedAddress> askAddressAndPassword(const QString& address,
                                                              const DisplayCredentials& preset) = 0;
};

// True with the edited user name and password when confirmed; a cancel leaves them unchanged.
bool QueryGetPASS(GetPassPort& dialog, DisplayCredentials& credentials);

// True when the operator confirmed a valid address; ip and credentials then hold it. An
// address outside a.b.c.d with parts 0..255 and an optional port 1..65535 shows text 616 and
// gives false. A user name or password the operator did not touch was offered for the
// address shown first: for another address the one remembered for that address is taken
// instead (rememberedFor; a user name only when one is remembered there).
bool QueryGetIP_PASS(GetPassPort& dialog, ask::QuestionPort& questions, tIP& ip,
                     DisplayCredentials& credentials,
                     const std::function<DisplayCredentials(const QString& address)>& rememberedFor);
