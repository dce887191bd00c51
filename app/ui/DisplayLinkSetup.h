// Puts the display link into the main window: its controls handed to ConnectionBinding and
// the texts refreshed with the window's.
#pragma once

class ConnectionBinding;
class SecretStore;
class T_MainForm;
struct DisplayLinkModule;
struct MainState;
namespace ask {
class QuestionPort;
}

// The binding is owned by the window; its listener starts now, as link.discovery says.
ConnectionBinding* bindDisplayLink(T_MainForm& form, MainState& state, DisplayLinkModule& link,
                                   ask::QuestionPort& questions, SecretStore& secrets);
