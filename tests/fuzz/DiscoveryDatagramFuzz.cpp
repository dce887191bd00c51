// libFuzzer target: any datagram as a display's answer to a search. Only whole lines that
// name the sender are taken, and a taken line always decodes.
#include "displaylink/core/DiscoveryLine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IPv4Bytes source{192, 168, 1, 20};
    const QByteArrayView datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = acceptedAnswerLines(datagram, source);
    if (lines.size() > kMaxAnswersPerDatagram) __builtin_trap();
    for (const QString& line : lines) {
        tLedSkan led;
        if (!LEDInfoDecode(line, led) || led.IP != source) __builtin_trap();
    }
    // Any line at all goes through the decoder without harm.
    tLedSkan led;
    LEDInfoDecode(QString::fromLatin1(datagram), led);
    return 0;
}
