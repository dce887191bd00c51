// Puts the display link into the main window: its controls handed to ConnectionBinding (the
// send's to TransferBinding, the fetch's and the download's to FetchBinding), the display
// settings dialog behind its menu entries, and the texts refreshed with the window's.
#pragma once

class ConnectionBinding;
class SecretStore;
class T_MainForm;
struct DisplayLinkModule;
struct MainState;
namespace ask {
class QuestionPort;
}

// The bindings are owned by the window (those of the send and the fetch are its children); the
// listener starts now, as link.discovery says.
ConnectionBinding* bindDisplayLink(T_MainForm& form, MainState& state, DisplayLinkModule& link,
                                   ask::QuestionPort& questions, SecretStore& secrets);
