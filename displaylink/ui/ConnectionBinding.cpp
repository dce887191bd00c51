/*
 * Connects the main window's display controls to the display-link actions. The constructor starts
 * the discovery listener, creates the password form and the status panel, connects the menu
 * actions and the two clickable labels, and installs two schedule hooks; the destructor stops the
 * listener and clears those hooks. Each handler that talks to the display first enters LinkBusy
 * and returns at once if another exchange holds the link. Handlers pass the core functions a
 * context of callbacks, and the window is updated only through those callbacks.
 */
#include "displaylink/ui/ConnectionBinding.h"

#include "base/core/StatusPort.h"
#include "displaylink/core/LinkBusy.h"
#include "displaylink/ui/StatusPanel.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "project/core/MainState.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

ConnectionBinding::ConnectionBinding(DisplayControls controls, MainState& state, DisplayLinkModule& link,
                                     ask::QuestionPort& questions, SecretStore& secrets, QObject* parent)
    : QObject(parent), c_(std::move(controls)), s_(state), link_(link), ask_(questions), secrets_(secrets) {
    // Each line the listener reports is appended to the found-display list in the shared state.
    server_ = std::make_unique<DiscoveryServer>(
        link_.discovery, [this](const QString& line) { appendFoundDisplay(s_, line); });
    // A failed bind is reported when a search is started: the manual entry still works.
    server_->start();
    // The listener goes before the list it fills.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { server_->stop(); });

    form_ = new TFormGetPAss(c_.window);
    panel_ = new StatusPanel(c_.PanelPraca);
    if (c_.PanelPraca && c_.PanelPraca->layout()) c_.PanelPraca->layout()->addWidget(panel_);

    connect(c_.mnWybierzEkran, &QAction::triggered, this, &ConnectionBinding::mnWybierzEkranClick);
    // Three actions, mnLED9, mnLED8 and mnLED10, all open the same PageObsluga page.
    const std::pair<QAction*, SettingsPage> pages[] = {
        {c_.mnLED3, SettingsPage::PagePraca},   {c_.mnLED4, SettingsPage::PageZegar},
        {c_.mnLED5, SettingsPage::PageJasnosc}, {c_.mnLED7, SettingsPage::PageEthernet},
        {c_.mnLED9, SettingsPage::PageObsluga}, {c_.mnLED8, SettingsPage::PageObsluga},
        {c_.mnLED10, SettingsPage::PageObsluga}};
    for (const auto& [action, page] : pages)
        connect(action, &QAction::triggered, this, [this, p = page] { openSettings(p); });
    connect(c_.btnHardwareManager, &QPushButton::clicked, this, &ConnectionBinding::btnHardwareManagerClick);
    connect(panel_->RefreshLEDAuto, &QCheckBox::clicked, this, &ConnectionBinding::RefreshLEDAutoClick);
    connect(panel_->TimerAutoRefresh, &QTimer::timeout, this, &ConnectionBinding::TimerAutoRefreshTimer);
    // The filter turns a left-button release on these labels into a click, and the pointing cursor
    // shows they can be clicked.
    for (QLabel* l : {c_.lNazwaHosta, c_.lNumerIP}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }

    // The schedule calls these to reset the refresh controls and the display panel. The destructor
    // clears them, so they are never called on a destroyed binding.
    s_.Schedule.hooks.uncheckAutoRefresh = [this] {
        panel_->RefreshLEDAuto->setChecked(false);
        panel_->TimerAutoRefresh->stop();
        panel_->showReadings(false);
    };
    s_.Schedule.hooks.showNoDisplay = [this] { showDisconnected(); };
}

// Clearing the hooks here keeps the schedule from calling lambdas that capture this after it is
// gone.
ConnectionBinding::~ConnectionBinding() {
    server_->stop();
    s_.Schedule.hooks.uncheckAutoRefresh = nullptr;
    s_.Schedule.hooks.showNoDisplay = nullptr;
}

// A handled release returns true, so the label never receives it. Every other event, and releases
// on other objects, go to the default filter.
bool ConnectionBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == c_.lNazwaHosta) {
            lNazwaHostaClick();
            return true;
        }
        if (watched == c_.lNumerIP) {
            lNumerIPClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// captionConnected_ chooses which caption to rebuild. Comparing against the current title detects
// a caption set by someone else.
void ConnectionBinding::retranslate() {
    form_->retranslate();
    // The caption it set, made again in the new language, unless another has been set since.
    if (!caption_.isEmpty() && c_.window->windowTitle() == caption_) {
        caption_ = captionConnected_ ? connectedCaption(s_, link_.LedSkan) : notConnectedCaption();
        c_.window->setWindowTitle(caption_);
    }
}

// mnWybierzEkran and mnLED2 are always enabled. The eight entries in the list follow connected,
// and mnLED6 is always disabled here.
void ConnectionBinding::setDisplayMenu(bool connected) {
    c_.mnWybierzEkran->setEnabled(true);
    c_.mnLED2->setEnabled(true); // sending connects first when nothing is connected
    for (QAction* a :
         {c_.mnLED1, c_.mnLED3, c_.mnLED4, c_.mnLED5, c_.mnLED7, c_.mnLED9, c_.mnLED8, c_.mnLED10})
        a->setEnabled(connected);
    c_.mnLED6->setEnabled(false); // the fetch enables it
}

// Readings are shown only when automatic refresh is already checked.
void ConnectionBinding::showConnected(const tLedSkan& led) {
    c_.labelLEDX->setText(QString::number(s_.LedX));
    c_.labelLEDY->setText(QString::number(s_.LedY));
    c_.lNazwaHosta->setText(led.Host);
    c_.lNumerIP->setText(s_.LEDIPStr);
    c_.PanelNoPraca->setVisible(false);
    c_.PanelPraca->setVisible(true);
    panel_->showReadings(panel_->RefreshLEDAuto->isChecked());
}

// The timer is stopped before the box is unchecked, so no tick runs against a panel being hidden.
void ConnectionBinding::showDisconnected() {
    panel_->TimerAutoRefresh->stop();
    panel_->RefreshLEDAuto->setChecked(false);
    panel_->showReadings(false);
    c_.PanelPraca->setVisible(false);
    c_.PanelNoPraca->setVisible(true);
}

// The last member is left default-constructed; each caller fills it as needed.
FindLedContext ConnectionBinding::findContext() {
    return FindLedContext{s_,       link_,    ask_,     *form_,      *c_.status,
                          secrets_, *server_, timings_, searchWait_, c_.openNetworkPanel, {}};
}

// The search runs while LinkBusy is held, so the label clicks, the settings and the hardware
// manager all return at once until it ends.
void ConnectionBinding::mnWybierzEkranClick() {
    // The search waits and the dialogs let events through: no second exchange starts inside.
    const LinkBusy busy(link_.busy);
    if (!busy.entered()) return;
    ConnectContext c{findContext(), {}};
    c.view.displayMenu = [this](bool on) { setDisplayMenu(on); };
    // The caption callback records whether the text is the connected caption, so retranslate can
    // rebuild the right one later.
    c.view.caption = [this](const QString& t) {
        c_.window->setWindowTitle(t);
        caption_ = t;
        captionConnected_ = t == connectedCaption(s_, link_.LedSkan);
    };
    c.view.showConnected = [this](const tLedSkan& led) { showConnected(led); };
    c.view.showDisconnected = [this] { showDisconnected(); };
    c.view.setDefaultLedType = c_.setDefaultLedType;
    ::mnWybierzEkranClick(c);
}

void ConnectionBinding::lNazwaHostaClick() {
    const LinkBusy busy(link_.busy);
    if (!busy.entered()) return;
    DisplayCommands commands(s_, ask_, timings_);
    // The label changes only when a name comes back; otherwise it keeps its old text.
    if (const auto name = ::lNazwaHostaClick(s_, link_.LedSkan, ask_, commands))
        c_.lNazwaHosta->setText(*name);
}

void ConnectionBinding::lNumerIPClick() {
    const LinkBusy busy(link_.busy);
    if (!busy.entered()) return;
    ::lNumerIPClick(s_, ask_, link_.hooks);
}

void ConnectionBinding::btnHardwareManagerClick() {
    // Its commands reconfigure the display: not while a send or a fetch uses it.
    const LinkBusy busy(link_.busy);
    if (!busy.entered()) return;
    ::btnHardwareManagerClick(s_, ask_, link_.hooks);
}

// Without an openSettings hook nothing happens. The main window stays hidden while the settings
// run, and the busy flag stays held for that time.
void ConnectionBinding::openSettings(SettingsPage page) {
    if (!link_.hooks.openSettings) return;
    const LinkBusy busy(link_.busy);
    if (!busy.entered()) return;
    c_.window->hide();
    link_.hooks.openSettings(page);
    c_.window->show();
}

// The timer runs only when the display is online and the box is checked; in every other case it
// stops and the readings are hidden.
void ConnectionBinding::RefreshLEDAutoClick() {
    s_.LinkTimedOut = false; // the operator asks again
    const bool on = s_.LEDOnline && panel_->RefreshLEDAuto->isChecked();
    if (on)
        panel_->TimerAutoRefresh->start();
    else
        panel_->TimerAutoRefresh->stop();
    panel_->showReadings(on);
}

// Each tick builds new commands and a new view. panelShown needs both PanelPraca and the status
// panel to be visible within the window.
void ConnectionBinding::TimerAutoRefreshTimer() {
    DisplayCommands commands(s_, ask_, timings_);
    AutoRefreshView view;
    view.panelShown = [this] {
        return c_.PanelPraca->isVisibleTo(c_.window) && panel_->isVisibleTo(c_.window);
    };
    view.stopTimer = [this] { panel_->TimerAutoRefresh->stop(); };
    view.show = [this](const StatusReading& r) { panel_->showReading(r); };
    view.stopped = [this] {
        panel_->RefreshLEDAuto->setChecked(false);
        panel_->showReadings(false);
    };
    ::TimerAutoRefreshTimer(s_, commands, ask_, view);
}
