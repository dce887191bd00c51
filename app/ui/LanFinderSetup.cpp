/*
 * Builds the LAN finder's two hidden windows under the main window. The finder's send target and
 * port come from discovery, and its listening port is chosen below; the chooser's address question
 * then goes to the IP-change dialog's modal.
 */
#include "app/ui/LanFinderSetup.h"

#include "app/ui/T_MainForm.h"
#include "displaylink/core/DiscoverySettings.h"
#include "displaylink/ui/TChooseForm.h"
#include "displaylink/ui/TFormChangeIP.h"

LanFinderWindows createLanFinder(T_MainForm& form, const DiscoverySettings& discovery,
                                 std::uint16_t discoveryPort, ask::QuestionPort& questions) {
    LanFinderSettings s;
    s.destinationAddress = addressText(discovery.broadcastAddress);
    s.destinationPort = QString::number(discovery.searchPort);
    // The port discovery is bound to wins, and listenPort applies only when it is 0. For example,
    // a bound 40001 gives "40001" whatever listenPort holds.
    s.listeningPort = QString::number(discoveryPort != 0 ? discoveryPort : discovery.listenPort);
    ChooseFormPorts ports;
    ports.openNetworkPanel = [&form] { form.PolaczeniaSieciowe(); };
    LanFinderWindows w;
    w.ChooseForm = new TChooseForm(s, std::move(ports), questions, &form);
    w.FormChangeIP = new TFormChangeIP(&form);
    // This is wired after both windows exist, and it captures the dialog pointer, not the local
    // struct.
    w.ChooseForm->ports().askAddress = [d = w.FormChangeIP](TArray& v) { return d->ShowModals(v); };
    QObject::connect(&form, &T_MainForm::retranslated, w.ChooseForm, &TChooseForm::retranslate);
    return w;
}
