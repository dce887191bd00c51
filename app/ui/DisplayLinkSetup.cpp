/*
 * Fills the connection, transfer and fetch bindings' control sets with the main window's menu
 * entries, labels and panels. It creates the bindings as the window's children in order:
 * connection first, since preferences, the supervisor, the transfer and the fetch all take it. The
 * fetch also takes the transfer. The connection and preferences texts follow the window's
 * retranslated signal. Only the connection binding is returned; the others are reached through the
 * window's children.
 */
#include "app/ui/DisplayLinkSetup.h"

#include "app/core/Shell.h"
#include "app/ui/T_MainForm.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "displaylink/ui/FetchBinding.h"
#include "displaylink/ui/PreferencesBinding.h"
#include "displaylink/ui/SupervisorBinding.h"
#include "displaylink/ui/TransferBinding.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

ConnectionBinding* bindDisplayLink(T_MainForm& form, MainState& state, DisplayLinkModule& link,
                                   ask::QuestionPort& questions, SecretStore& secrets) {
    DisplayControls c;
    c.window = &form;
    c.status = &form;
    c.mnWybierzEkran = form.mnWybierzEkran;
    c.mnLED1 = form.mnLED1;
    c.mnLED6 = form.mnLED6;
    c.mnLED2 = form.mnLED2;
    c.mnLED3 = form.mnLED3;
    c.mnLED4 = form.mnLED4;
    c.mnLED5 = form.mnLED5;
    c.mnLED7 = form.mnLED7;
    c.mnLED9 = form.mnLED9;
    c.mnLED8 = form.mnLED8;
    c.mnLED10 = form.mnLED10;
    c.labelLEDX = form.labelLEDX;
    c.labelLEDY = form.labelLEDY;
    c.lNazwaHosta = form.lNazwaHosta;
    c.lNumerIP = form.lNumerIP;
    c.PanelNoPraca = form.PanelNoPraca;
    c.PanelPraca = form.PanelPraca;
    c.btnHardwareManager = form.btnHardwareManager;
    // The lambdas hold the form by reference; it outlives the binding, which is its child.
    c.setDefaultLedType = [&form] { form.SetDefaultLedType(); };
    c.openNetworkPanel = [&form] { form.PolaczeniaSieciowe(); };
    auto* binding = new ConnectionBinding(std::move(c), state, link, questions, secrets, &form);
    QObject::connect(&form, &T_MainForm::retranslated, binding, &ConnectionBinding::retranslate);
    // Called once now so the texts are in place before the first change of language.
    binding->retranslate();

    TFormPreferences* preferences = bindPreferences(&form, state, link, questions, secrets, *binding,
                                                    [](const QString& address) { return RunProgram(address); });
    QObject::connect(&form, &T_MainForm::retranslated, preferences, &TFormPreferences::retranslate);
    bindSupervisor(&form, state, link, questions, *binding);

    TransferControls t;
    t.window = &form;
    t.status = &form;
    t.mnLED2 = form.mnLED2;
    // These menu entries are held while a send runs.
    t.heldWhileSending = {form.mnWybierzEkran, form.mnLED1, form.mnLED6, form.mnLED2};
    auto* transfer = new TransferBinding(std::move(t), state, link, questions, *binding, &form);

    FetchControls f;
    f.window = &form;
    f.status = &form;
    f.mnLED1 = form.mnLED1;
    f.mnLED6 = form.mnLED6;
    f.heldWhileFetching = {form.mnWybierzEkran, form.mnLED1, form.mnLED6, form.mnLED2};
    f.openFirstSpot = [&form] {
        // Opening the first spot is done as a double-click on the grid, if the window has one.
        if (ScheduleGrid* grid = form.findChild<ScheduleGrid*>()) grid->ListViewDGDblClick();
    };
    f.projectReplaced = [&form] {
        if (SpotPanel* p = form.findChild<SpotPanel*>()) {
            // After a fetch replaces the project, the spot panel's info and grid are hidden until
            // a spot is opened again.
            p->PanelSpotInfo->hide();
            p->dg->hide();
        }
    };
    // The fetch binding is kept only as a child of the form; no pointer to it is returned.
    new FetchBinding(std::move(f), state, link, questions, *binding, *transfer, &form);
    return binding;
}
