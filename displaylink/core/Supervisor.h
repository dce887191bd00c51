// The hardware manager: reads the connected display's unique number, MAC address and network
// settings, and sets its resolution, MAC address and LED type, restarts it, plays a program or
// tells it to upgrade. Its texts are fixed and English (a service window). Widget-free: the
// window shows SupervisorView and closes when a command says so.
//
// A change that restarts the display ends the connection and leaves a fresh project, so it
// asks about unsaved edits first, and checks what it will send before sending any of it.
#pragma once

#include "displaylink/core/DisplayLinkModule.h"

#include <QString>

#include <optional>

struct MainState;
class DisplayCommands;
namespace ask {
class QuestionPort;
}

struct SupervisorContext {
    MainState& st;
    DisplayLinkModule& link; // LedSkan is the display asked; StrData its last reply
    DisplayCommands& commands;
    ask::QuestionPort& questions;
};

// What the window shows when it opens.
struct SupervisorView {
    QString labelUnique; // "Unique number: " and lines 2 and 3
    QString eMAC;
    int cbX = 0, cbY = 0, cbTyp = 0;
    QString sIP, sMask, sGateway, sDNS;
};

// The text with every space replaced by a point ("255 255 0 0" -> "255.255.0.0").
QString InsertDot(QString str);

// The five reads; nothing (after the unstable-connection message) when one of them failed.
std::optional<SupervisorView> ShowModals(SupervisorContext& c);

enum class SupervisorResult {
    Stay,  // the window stays open
    Close, // the window closes (the display restarts or must be detected again)
};

// "Send Resolution to LED": both sizes are checked before the width is sent.
SupervisorResult btnUstawResolutionClick(SupervisorContext& c, const QString& width, const QString& height);
// "Set MAC in LED display".
SupervisorResult Button1Click(SupervisorContext& c, const QString& mac);
// "Send LED Type": 0 RGB 4096, 1 RG 64, 2 R 8.
SupervisorResult Button2Click(SupervisorContext& c, int type);
// "Restart LED".
SupervisorResult btnRestartLEDClick(SupervisorContext& c);
// "Play program".
void btnProgramClick(SupervisorContext& c, int program);
// "Upgrade RivUdare.bin in SD": the command, then the window closes whatever it answered.
SupervisorResult btnUpgradeClick(SupervisorContext& c);

// The type list's entries.
inline constexpr const char* kLedTypeNames[3] = {"Colours RGB 4096", "Double RG  64", "Mono Colour R 8"};
