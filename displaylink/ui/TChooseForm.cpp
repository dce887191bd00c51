/*
 * Builds the LAN finder window in code: a fixed-size dialog whose visible area holds two tab pages
 * and a row of buttons, with a debug log placed beyond the right edge that appears when the window
 * is widened. A search empties the finder's node table, sends ehloDatagram() and runs a timer that
 * fills the gauge; meanwhile, the finder reports each answering node through nodeAdded, and that
 * node is added to the tree. Clicking a node copies its address and size into finder_.st and
 * enables the connect buttons, which pass that state and the window's callbacks to the free
 * function btnPolaczClick. The constructor starts the finder and the destructor stops it.
 */
#include "displaylink/ui/TChooseForm.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "base/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each top-level item of treeAutoLED stores its index into NodeTable under this role; its child
// rows do not.
constexpr int kNodeRole = Qt::UserRole;

// A one-column tree with no header, so each row is a single line of text.
QTreeWidget* tree(QWidget* parent, const char* name) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}

// A sunken, framed label used as one cell of the status strip.
QLabel* panel(QWidget* parent, const char* name) {
    QLabel* l = ui::label(parent, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumHeight(20);
    return l;
}

} // namespace

TChooseForm::TChooseForm(LanFinderSettings settings, ChooseFormPorts ports, ask::QuestionPort& questions,
                         QWidget* parent)
    : QDialog(parent), ports_(std::move(ports)), ask_(questions), finder_(std::move(settings)) {
    setObjectName(QStringLiteral("ChooseForm"));
    setWindowTitle(QStringLiteral("Okno wyboru ekranu LED"));
    // A dialog frame: a title and the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);
    // Only ports left unset get the system defaults, so any callbacks passed in are kept.
    if (!ports_.echo) ports_.echo = [](const IPv4Bytes& a) { return icmpEcho(a, kEchoWaitMs); };
    if (!ports_.localAddress) ports_.localAddress = localIPv4;
    if (!ports_.hostName) ports_.hostName = [] { return QHostInfo::localHostName(); };

    // The window's own width shows the pages; the log lies beyond it until the status panel
    // is double-clicked.
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("pMain"));
    // The main area covers exactly kWidth, so pDebug at x = kWidth stays outside the window until
    // it is widened.
    main->setGeometry(0, 0, kWidth, kHeight);
    auto* rows = new QVBoxLayout(main);
    PageControl = new QTabWidget(main);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    rows->addWidget(PageControl, 1);
    buildAutomat();
    buildManual();

    auto* bottom = new QHBoxLayout;
    bPolaczeniaSieciowe = ui::button(main, "bPolaczeniaSieciowe");
    Button1 = ui::button(main, "Button1", QStringLiteral("RSIP"));
    Button2 = ui::button(main, "Button2", QStringLiteral("Set IP"));
    // Button1 and Button2 are connected below but hidden, so their handlers run only when called
    // directly.
    Button1->setVisible(false);
    Button2->setVisible(false);
    btnAnuluj = ui::button(main, "btnAnuluj");
    btnZatwierdz = ui::button(main, "btnZatwierdz");
    bottom->addWidget(bPolaczeniaSieciowe);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    bottom->addStretch(1);
    bottom->addWidget(btnAnuluj);
    bottom->addWidget(btnZatwierdz);
    rows->addLayout(bottom);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("pDebug"));
    // The log area spans from kWidth to kWideWidth, which is 948 - 437 = 511 px wide.
    side->setGeometry(kWidth, 0, kWideWidth - kWidth, kHeight);
    auto* sideRows = new QVBoxLayout(side);
    MemoDebug = new QPlainTextEdit(side);
    MemoDebug->setObjectName(QStringLiteral("MemoDebug"));
    MemoDebug->setReadOnly(true);
    // At most 2000 blocks are kept; the oldest lines drop off first.
    MemoDebug->setMaximumBlockCount(2000);
    cbDebug = new QCheckBox(side);
    cbDebug->setObjectName(QStringLiteral("cbDebug"));
    sideRows->addWidget(MemoDebug, 1);
    sideRows->addWidget(cbDebug);

    TimerSkanuj = new QTimer(this);
    TimerSkanuj->setObjectName(QStringLiteral("TimerSkanuj"));
    // The gauge advances one step per tick, so 100 ticks at 3 ms give a search of at least about
    // 300 ms.
    TimerSkanuj->setInterval(3);

    // These connections need the widgets made by buildAutomat and buildManual, so they come after
    // both.
    connect(btnSkanuj, &QPushButton::clicked, this, &TChooseForm::btnSkanujClick);
    connect(TimerSkanuj, &QTimer::timeout, this, &TChooseForm::TimerSkanujTimer);
    // Both trees share one click handler; an item is accepted only if it, or its top-level parent,
    // carries kNodeRole.
    for (QTreeWidget* t : {treeAutoLED, treeManual})
        connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { treeAutoLEDClick(i); });
    // All three connect buttons run the same handler, which acts on the node last chosen in
    // treeAutoLED.
    for (QPushButton* b : {btnPolacz, AdvGlassButton2, brEdytuj})
        connect(b, &QPushButton::clicked, this, &TChooseForm::btnPolaczClick);
    connect(Button1, &QPushButton::clicked, this, &TChooseForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TChooseForm::Button2Click);
    connect(bPolaczeniaSieciowe, &QPushButton::clicked, this, &TChooseForm::bPolaczeniaSiecioweClick);
    connect(btnZatwierdz, &QPushButton::clicked, this, &TChooseForm::btnZatwierdzClick);
    connect(btnAnuluj, &QPushButton::clicked, this, &TChooseForm::btnAnulujClick);
    // A double-click on a panel is delivered to the label, not to the strip, so each panel needs
    // the filter as well.
    StatusAutoLED->installEventFilter(this);
    for (QLabel* p : StatusPanels) p->installEventFilter(this);

    // retranslate touches the widgets, so it runs only once they all exist.
    retranslate();

    // The callbacks are set before FormCreate, so log lines and nodes produced while the finder
    // starts already reach the window.
    finder_.debugLog = [this](const QString& line) { log(line); };
    finder_.nodeAdded = [this](int node) { addNode(node); };
    finder_.FormCreate();
}

// Stops the finder's listener while the widgets that its callbacks use still exist.
TChooseForm::~TChooseForm() { finder_.FormDestroy(); }

void TChooseForm::buildAutomat() {
    tabAutomat = new QWidget(PageControl);
    tabAutomat->setObjectName(QStringLiteral("tabAutomat"));
    PageControl->addTab(tabAutomat, QString());
    auto* rows = new QVBoxLayout(tabAutomat);
    treeAutoLED = tree(tabAutomat, "treeAutoLED");
    rows->addWidget(treeAutoLED, 1);
    lWybrany = ui::label(tabAutomat, "lWybrany");
    rows->addWidget(lWybrany);
    Gauge = new QProgressBar(tabAutomat);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    rows->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    btnSkanuj = ui::button(tabAutomat, "btnSkanuj");
    btnDodajDoListy = ui::button(tabAutomat, "btnDodajDoListy");
    btnPolacz = ui::button(tabAutomat, "btnPolacz");
    btnPolacz->setEnabled(false); // until a display is chosen
    buttons->addWidget(btnSkanuj);
    buttons->addWidget(btnDodajDoListy);
    buttons->addWidget(btnPolacz);
    rows->addLayout(buttons);
    StatusAutoLED = new QWidget(tabAutomat);
    StatusAutoLED->setObjectName(QStringLiteral("StatusAutoLED"));
    auto* panels = new QHBoxLayout(StatusAutoLED);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(2);
    // StatusPanels has three entries, one for each name.
    const char* names[] = {"StatusPanel0", "StatusPanel1", "StatusPanel2"};
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = panel(StatusAutoLED, names[i]);
        // Only the third panel stretches; the first two keep the minimum widths set below.
        panels->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setMinimumWidth(110);
    StatusPanels[1]->setMinimumWidth(90);
    rows->addWidget(StatusAutoLED);
}

void TChooseForm::buildManual() {
    tabManual = new QWidget(PageControl);
    tabManual->setObjectName(QStringLiteral("tabManual"));
    PageControl->addTab(tabManual, QString());
    auto* rows = new QVBoxLayout(tabManual);
    treeManual = tree(tabManual, "treeManual");
    rows->addWidget(treeManual, 1);
    auto* address = new QHBoxLayout;
    lManualIP = ui::label(tabManual, "lManualIP", QStringLiteral("IP:"));
    address->addWidget(lManualIP);
    // The spin boxes start at 255.255.255.254.
    const int preset[] = {255, 255, 255, 254};
    for (std::size_t i = 0; i < eManualIP.size(); ++i) {
        eManualIP[i] = new QSpinBox(tabManual);
        eManualIP[i]->setObjectName(QStringLiteral("eIP%1").arg(i + 1));
        eManualIP[i]->setRange(0, 255);
        eManualIP[i]->setValue(preset[i]);
        address->addWidget(eManualIP[i]);
    }
    address->addStretch(1);
    rows->addLayout(address);
    auto* buttons = new QGridLayout;
    brDodaj = ui::button(tabManual, "brDodaj");
    brUsun = ui::button(tabManual, "brUsun");
    brEdytuj = ui::button(tabManual, "brEdytuj");
    AdvGlassButton2 = ui::button(tabManual, "AdvGlassButton2");
    brCheckIP = ui::button(tabManual, "brCheckIP");
    for (QPushButton* b : {brEdytuj, AdvGlassButton2}) b->setEnabled(false); // until a display is chosen
    buttons->addWidget(brDodaj, 0, 0);
    buttons->addWidget(brUsun, 0, 1);
    buttons->addWidget(brEdytuj, 0, 2);
    buttons->addWidget(AdvGlassButton2, 1, 2);
    buttons->addWidget(brCheckIP, 1, 0, 1, 2);
    rows->addLayout(buttons);
}

// Sets texts from the translator table; the four buttons are disabled again on each call, so
// retranslating never enables them.
void TChooseForm::retranslate() {
    cbDebug->setText(TTranslator::Get(1389));
    // These sent one fixed address to every display on the network, unasked.
    for (QPushButton* b : {btnDodajDoListy, brUsun, brDodaj, brCheckIP}) {
        b->setEnabled(false);
        b->setToolTip(TTranslator::Get(1380));
    }
}

// A double-click on the strip or on any panel toggles the window width; returning true consumes
// the event, and every other event goes to the base class.
bool TChooseForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == StatusAutoLED || std::find(StatusPanels.begin(), StatusPanels.end(), watched) != StatusPanels.end())) {
        StatusAutoLEDDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Lines are dropped, not buffered, while cbDebug is unticked.
void TChooseForm::log(const QString& line) {
    if (cbDebug->isChecked()) MemoDebug->appendPlainText(line);
}

// Ending a search does not re-enable the connect buttons; they stay disabled until a node is
// clicked.
void TChooseForm::setSearching(bool searching) {
    for (QTreeWidget* t : {treeAutoLED, treeManual}) t->setEnabled(!searching);
    btnSkanuj->setEnabled(!searching);
    if (searching)
        for (QPushButton* b : {btnPolacz, AdvGlassButton2, brEdytuj}) b->setEnabled(false);
}

// The table and count are reset before the send, so nodes answering the new ehloDatagram are
// indexed from 0.
void TChooseForm::btnSkanujClick() {
    setSearching(true);
    LanFinderState& st = finder_.st;
    st.NodeTable = {};
    st.NodesCount = 0;
    treeAutoLED->clear();
    lWybrany->clear();
    // HostIP is read again from the localAddress port on every search.
    st.HostIP = ports_.localAddress();
    StatusPanels[0]->setText(addressText(st.HostIP));
    StatusPanels[1]->setText(ports_.hostName());
    StatusPanels[2]->clear();
    finder_.send(ehloDatagram());
    // The gauge restarts at 0; TimerSkanujTimer ends the search when it reaches 100.
    Gauge->setValue(0);
    TimerSkanuj->start();
}

void TChooseForm::TimerSkanujTimer() {
    // qMin holds the gauge at 100, so the check below sees 100 only once per search.
    Gauge->setValue(qMin(Gauge->value() + 1, 100));
    if (Gauge->value() < 100) return;
    TimerSkanuj->stop();
    const int n = finder_.st.NodesCount;
    // Shows the node count through string 1384 with its %1 placeholder, or string 1385 when no
    // display answered.
    StatusPanels[2]->setText(n > 0 ? TTranslator::Get(1384).arg(n) : TTranslator::Get(1385));
    setSearching(false);
}

// node must index an entry already stored in NodeTable; its child rows show the address and the
// point size, for example "Punkty: 64x32".
void TChooseForm::addNode(int node) {
    const TNodeTable& n = finder_.st.NodeTable[std::size_t(node)];
    auto* item = new QTreeWidgetItem(treeAutoLED, QStringList{n.nazwa});
    item->setData(0, kNodeRole, node);
    new QTreeWidgetItem(item, QStringList{QStringLiteral("IP: ") + n.ip});
    new QTreeWidgetItem(item, QStringList{QStringLiteral("Punkty: %1x%2").arg(n.ledX).arg(n.ledy)});
    // A node that arrives during a search enables the tree again, even though setSearching
    // disabled it.
    treeAutoLED->setEnabled(true);
    item->setExpanded(true);
}

void TChooseForm::treeAutoLEDClick(QTreeWidgetItem* item) {
    while (item && item->parent()) item = item->parent();
    if (!item) return;
    bool ok = false;
    const int node = item->data(0, kNodeRole).toInt(&ok);
    LanFinderState& st = finder_.st;
    // Rejects items without the role, and indexes outside 0 to NodesCount - 1, such as a leftover
    // item after a new search has reset the count to 0.
    if (!ok || node < 0 || node >= st.NodesCount) return;
    const TNodeTable& n = st.NodeTable[std::size_t(node)];
    lWybrany->setText(TTranslator::Get(738) + QStringLiteral(": ") + n.nazwa + QStringLiteral("   IP: ") + n.ip);
    // The chosen display's address and the host address, read again now, are stored in finder_.st
    // for the connect step.
    st.LEDIP = splitAddress(n.ip, st.SArray);
    st.HostIP = splitAddress(addressText(ports_.localAddress()), st.SArray);
    st.LEDX = n.ledX;
    st.LEDY = n.ledy;
    for (QPushButton* b : {btnPolacz, AdvGlassButton2, brEdytuj}) b->setEnabled(true);
}

std::optional<int> TChooseForm::ping(const IPv4Bytes& address) {
    const EchoResult r = ports_.echo(address);
    // The tooltip is cleared when the echo was sent; otherwise it, and the log, show the reason.
    // r.ms is returned as it is.
    StatusPanels[2]->setToolTip(r.sent ? QString() : TTranslator::Get(1388).arg(r.why));
    if (!r.sent) log(TTranslator::Get(1388).arg(r.why));
    return r.ms;
}

void TChooseForm::btnPolaczClick() {
    // Wraps this window's ping, send, new search and status cell for the free function
    // btnPolaczClick, which works on finder_.st; askAddress is passed on and may be empty.
    ConnectPorts p;
    p.ping = [this](const IPv4Bytes& a) { return ping(a); };
    p.askAddress = ports_.askAddress;
    p.send = [this](const QByteArray& d) { return finder_.send(d); };
    p.searchAgain = [this] { btnSkanujClick(); };
    p.showStatus = [this](const QString& t) { StatusPanels[2]->setText(t); };
    ::btnPolaczClick(finder_.st, ask_, p);
}

void TChooseForm::Button1Click() {
    // The start time is stored before the send, so it comes before any reply.
    finder_.st.PingTimeStart = finder_.now();
    finder_.send(pingDatagram());
}

void TChooseForm::Button2Click() {
    // Only fills v and shows it in the address dialog; the answer is not used and nothing is sent.
    TArray v = proposedAddress(ports_.localAddress());
    if (ports_.askAddress) ports_.askAddress(v);
}

void TChooseForm::bPolaczeniaSiecioweClick() {
    // The message is shown first; the network panel opens only if that port is set.
    ask::inform(ask_, TTranslator::Get(1386), ask::Icon::Information);
    if (ports_.openNetworkPanel) ports_.openNetworkPanel();
}

void TChooseForm::StatusAutoLEDDblClick() {
    // Below 948 px the window widens to kWideWidth; otherwise it narrows to kNarrowWidth (457),
    // not kWidth (437). Ticking cbDebug makes log lines appear.
    setFixedSize(width() < kWideWidth ? kWideWidth : kNarrowWidth, kHeight);
    cbDebug->setChecked(true);
}
