/*
 * Reads the request time limit from the settings. An absent value or one out of range, such as 5,
 * keeps the production total.
 */
#include "displaylink/core/RequestSettings.h"

#include "base/core/IniFile.h"

HttpTimeouts readRequestTimeouts(const IniFile& ini) {
    HttpTimeouts t = HttpTimeouts::production();
    const int seconds =
        ini.readInteger(QString::fromLatin1(kDisplaySection), QStringLiteral("RequestTimeout"), t.totalMs / 1000);
    if (seconds >= 10 && seconds <= 3600)
        t.totalMs = seconds * 1000;
    return t;
}
