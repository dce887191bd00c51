// The emulated controller's "/ask.cgi?" commands: each reads or sets the state and answers
// four lines, the fourth its status word ("OK", "DHCPOK", "ETHOK", "MACOK", "PASSOK", or
// "ERROR" for a value it does not take). An unknown command is a 404.
#pragma once

#include "tools/emulator/ControllerState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace emu {

struct AskReply {
    int httpStatus = 200;
    QList<QByteArray> lines;
};

// The query as key/value pairs, split at "&" and at each pair's first "=".
QList<QPair<QByteArray, QByteArray>> splitQuery(QByteArrayView query);

// The command a query names: its first key ("ledon" for "ledon=0").
QByteArray commandName(QByteArrayView query);

AskReply answerAsk(ControllerState& s, QByteArrayView query);

} // namespace emu
