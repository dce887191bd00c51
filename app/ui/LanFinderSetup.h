// The second LAN finder's two windows, made hidden with the main window as their parent (so
// they go, and the finder's listener with them, when it goes). The finder listens on the
// port discovery holds and sends where discovery's search goes.
#pragma once

#include <cstdint>

class TChooseForm;
class TFormChangeIP;
class T_MainForm;
struct DiscoverySettings;
namespace ask {
class QuestionPort;
}

struct LanFinderWindows {
    TChooseForm* ChooseForm = nullptr;
    TFormChangeIP* FormChangeIP = nullptr;
};

// discoveryPort: the port discovery's listener is bound to (0 when it is not listening).
LanFinderWindows createLanFinder(T_MainForm& form, const DiscoverySettings& discovery,
                                 std::uint16_t discoveryPort, ask::QuestionPort& questions);
