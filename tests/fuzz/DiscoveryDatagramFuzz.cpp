// libFuzzer target: any datagram as a display's answer to a search. Only whole lines that
// name the sender are taken, and a taken line always decodes. The LAN finder's reader of the
// same answers never overfills its node table nor stores more than its fields hold.
#include "base/core/Cp1250.h"
#include "displaylink/core/DiscoveryLine.h"
#include "displaylink/core/FinderPackets.h"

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

    LanFinderState st;
    st.NodesCount = kNodeTableSize - 1;
    for (int i = 0; i < 2; ++i) {
        const IncomingResult r = IncomingPacket(st, cp1250::decode(datagram), 1);
        if (st.NodesCount > kNodeTableSize) __builtin_trap();
        if (r.kind == PacketKind::Node) {
            const TNodeTable& n = st.NodeTable[std::size_t(r.node)];
            if (n.nazwa.size() > kNodeNameLength || n.ip.size() > kNodeAddressLength || n.ip.isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
