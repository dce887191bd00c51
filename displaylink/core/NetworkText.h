// Text that came from the network (host names, status lines, controller texts) made fit to be
// shown: control characters removed and the length capped, so a display cannot break a
// label, a dialog's layout or a log line. Windows show it as plain text.
#pragma once

#include <QString>

inline constexpr int kMaxNetworkTextLength = 64;

QString plainNetworkText(const QString& text, int maxLength = kMaxNetworkTextLength);
