// The LAN finder's windows: made hidden with their texts, the search and its list, the
// connect button (echo or a confirmed address change), the log beyond the right edge, and
// the address dialog. Set PELORIT_SHOTS to a folder to keep pictures of both windows (run
// under a real X server they include the window manager's frames).
#include "displaylink/ui/TChooseForm.h"
#include "Languages/ui/TextBinding.h"
#include "displaylink/ui/TFormChangeIP.h"

#include "tests/displaylink/UdpFixture.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using Kind = ScriptedQuestions::Kind;

// Each test gets a hidden TChooseForm whose search goes to the loopback peer `displays` and whose
// outside calls are stubs that record what they were given, so tests can check both the window and
// what left it.
class FinderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected captions below are Polish, so the language is set before the form is made
        // and its texts bound.
        TTranslator::InitializeLanguage(Polski);
        LanFinderSettings s;
        s.destinationAddress = QStringLiteral("127.0.0.1");
        s.destinationPort = displays.portText();
        // Port "0" lets the listener take any free port; tests reach it through BoundPort() rather
        // than a fixed number.
        s.listeningPort = QStringLiteral("0");
        ChooseFormPorts p;
        p.openNetworkPanel = [this] { ++networkPanels; };
        p.askAddress = [this](TArray& v) {
            shown.push_back(v);
            if (fourth < 0) return false;
            v.IP[3] = std::uint8_t(fourth);
            return true;
        };
        // The ping stub records each address pinged and returns whatever result the test last put
        // in `echo`.
        p.echo = [this](const IPv4Bytes& a) {
            echoed.push_back(a);
            return echo;
        };
        // The computer's address decides the network used for proposals and status panel 0, and
        // becomes HostIP once a display is chosen.
        p.localAddress = [] { return IPv4Bytes{127, 0, 0, 1}; };
        p.hostName = [] { return QStringLiteral("stacja"); };
        form = std::make_unique<TChooseForm>(s, std::move(p), q);
        binding::bindTexts(*form);
    }

    // A display answers the search from loopback.
    void answer(const QByteArray& datagram) {
        // The count is taken before sending, so the wait sees this answer's entry and not an
        // earlier one. The ASSERT stops the test if the datagram never arrives.
        const int before = form->finder().st.NodesCount;
        UdpPeer display;
        display.sendTo(form->finder().listener()->BoundPort(), datagram);
        ASSERT_TRUE(waitUntil([&] { return form->finder().st.NodesCount > before; }));
    }
    // Calls the timer's slot directly, 100 times, instead of waiting on the timer. The tests then
    // expect the gauge at 100 and the timer stopped.
    void finishSearch() {
        for (int i = 0; i < 100; ++i) form->TimerSkanujTimer();
    }
    // Panel 0 shows the local address, panel 1 the host name, and panel 2 the search or ping
    // result.
    QString panel(int i) const { return form->StatusPanels[std::size_t(i)]->text(); }

    // Receives what the finder sends to destinationPort, such as the search's "EHLO\r\n".
    UdpPeer displays; // where the finder's datagrams go
    ScriptedQuestions q;
    int networkPanels = 0;
    // -1 makes the address stub refuse; any other value is accepted as the new last byte.
    int fourth = -1;
    std::vector<TArray> shown;
    EchoResult echo;
    std::vector<IPv4Bytes> echoed;
    // Made last in SetUp, after the stubs that capture `this` are set up.
    std::unique_ptr<TChooseForm> form;
};

TEST_F(FinderWindow, IsMadeHiddenWithItsTexts) {
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Okno wyboru ekranu LED"));
    EXPECT_EQ(form->size(), QSize(437, 453));
    const std::pair<QPushButton*, const char*> captions[] = {
        {form->btnSkanuj, "Skanuj"},         {form->btnDodajDoListy, "Dodaj do listy"},
        {form->btnPolacz, "Połącz"},         {form->AdvGlassButton2, "Połącz"},
        {form->brDodaj, "Dodaj"},            {form->brUsun, "Usuń"},
        {form->brEdytuj, "Edytuj"},          {form->brCheckIP, "Sprawdź ekran po adresem IP"},
        {form->bPolaczeniaSieciowe, "Połączenia sieciowe"}, {form->btnAnuluj, "Anuluj"},
        {form->btnZatwierdz, "Zatwierdź"}};
    for (const auto& [b, text] : captions) EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_EQ(form->PageControl->tabText(0), TTranslator::Get(810));
    EXPECT_EQ(form->PageControl->tabText(1), QStringLiteral("Ręcznie"));
    // The buttons that re-addressed every display unasked.
    for (QPushButton* b : {form->btnDodajDoListy, form->brUsun, form->brDodaj, form->brCheckIP}) {
        // The object name is streamed so a failure says which button it was.
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), TTranslator::Get(1380));
    }
    EXPECT_TRUE(form->Button1->isHidden());
    EXPECT_TRUE(form->Button2->isHidden());
    EXPECT_FALSE(form->btnPolacz->isEnabled());
    int preset[4];
    // The four manual spin boxes are copied out so they compare as one vector.
    for (int i = 0; i < 4; ++i) preset[i] = form->eManualIP[std::size_t(i)]->value();
    EXPECT_EQ(std::vector<int>(preset, preset + 4), (std::vector<int>{255, 255, 255, 254}));
    // The log lies beyond the window's width.
    EXPECT_GE(form->MemoDebug->parentWidget()->geometry().left(), 437);
    EXPECT_FALSE(form->cbDebug->isChecked());
    // Its listener runs (nothing else holds the port here).
    EXPECT_TRUE(form->finder().listener()->Listening());
}

TEST_F(FinderWindow, SearchListsTheDisplaysThatAnswer) {
    form->btnSkanujClick();
    // The first datagram a search sends is the EHLO line.
    EXPECT_EQ(displays.receive(), QByteArray("EHLO\r\n"));
    EXPECT_FALSE(form->treeAutoLED->isEnabled());
    EXPECT_FALSE(form->btnSkanuj->isEnabled());
    EXPECT_TRUE(form->TimerSkanuj->isActive());
    // QTimer intervals are in milliseconds, so the search ticks every 3 ms.
    EXPECT_EQ(form->TimerSkanuj->interval(), 3);
    EXPECT_EQ(panel(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panel(1), QStringLiteral("stacja"));

    // The answer reads "EHLO|address[name](width){height}". The tree gets the name as its top
    // entry, with the address and "width x height" beneath, so (128){32} shows as "Punkty:
    // 128x32".
    answer("EHLO|127.0.0.5[Hall](128){32}");
    ASSERT_EQ(form->treeAutoLED->topLevelItemCount(), 1);
    const QTreeWidgetItem* hall = form->treeAutoLED->topLevelItem(0);
    EXPECT_EQ(hall->text(0), QStringLiteral("Hall"));
    ASSERT_EQ(hall->childCount(), 2);
    EXPECT_EQ(hall->child(0)->text(0), QStringLiteral("IP: 127.0.0.5"));
    EXPECT_EQ(hall->child(1)->text(0), QStringLiteral("Punkty: 128x32"));

    finishSearch();
    EXPECT_EQ(form->Gauge->value(), 100);
    EXPECT_FALSE(form->TimerSkanuj->isActive());
    // Text 1384 is filled in with the number of displays found, here 1.
    EXPECT_EQ(panel(2), TTranslator::Get(1384).arg(1));
    EXPECT_TRUE(form->btnSkanuj->isEnabled());

    // A new search empties the list and the table.
    form->btnSkanujClick();
    // A new search clears both the tree and the finder's node table before any answer comes.
    EXPECT_EQ(form->treeAutoLED->topLevelItemCount(), 0);
    EXPECT_EQ(form->finder().st.NodesCount, 0);
    finishSearch();
    EXPECT_EQ(panel(2), QStringLiteral("Nie znaleziono żadnego wyświetlacza."));
}

TEST_F(FinderWindow, ChoosingADisplayAndPingingIt) {
    form->btnSkanujClick();
    answer("EHLO|127.0.0.5[Hall](128){32}");
    finishSearch();
    // Clicking the size line under "Hall" still chooses Hall itself.
    form->treeAutoLEDClick(form->treeAutoLED->topLevelItem(0)->child(1)); // a sub-entry chooses its display
    EXPECT_EQ(form->lWybrany->text(), QStringLiteral("Nazwa: Hall   IP: 127.0.0.5"));
    const LanFinderState& st = form->finder().st;
    EXPECT_EQ(st.LEDIP, (IPv4Bytes{127, 0, 0, 5}));
    EXPECT_EQ(st.HostIP, (IPv4Bytes{127, 0, 0, 1}));
    EXPECT_EQ(st.LEDX, 128);
    EXPECT_EQ(st.LEDY, 32);
    for (QPushButton* b : {form->btnPolacz, form->AdvGlassButton2, form->brEdytuj}) EXPECT_TRUE(b->isEnabled());

    // A time of 2 appears in panel 2 as "2 ms", and LEDUSE is set.
    echo = EchoResult{2, true, {}};
    form->btnPolacz->click();
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0], st.LEDIP);
    EXPECT_EQ(panel(2), QStringLiteral("POŁĄCZONY 2 ms"));
    EXPECT_TRUE(st.LEDUSE);

    // Where the system allows no ping socket the display does not answer, and the panel says why.
    echo = EchoResult{std::nullopt, false, QStringLiteral("Permission denied")};
    // brEdytuj pings the chosen display just as btnPolacz does: the echo stub is called with the
    // same state.
    form->brEdytuj->click();
    EXPECT_EQ(panel(2), QStringLiteral("NIE POŁĄCZONY"));
    EXPECT_EQ(form->StatusPanels[2]->toolTip(), TTranslator::Get(1388).arg(QStringLiteral("Permission denied")));
    // With no time in the result, the stored ping time becomes kNoEchoTime and the error text goes
    // into the panel's tooltip.
    EXPECT_EQ(st.ICMPPingTime, kNoEchoTime);
    EXPECT_FALSE(st.LEDUSE);
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(FinderWindow, ADisplayElsewhereIsReaddressedOnlyOnceConfirmed) {
    form->btnSkanujClick();
    // Takes the search's EHLO off the queue, so the next receive below sees what the connect
    // sends.
    ASSERT_TRUE(displays.receive());
    answer("EHLO|10.0.0.7[Far](64){16}");
    finishSearch();
    form->treeAutoLEDClick(form->treeAutoLED->topLevelItem(0));

    fourth = 40;
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::No);
    // Two questions are answered in turn: Ok, then No for the second one, which names the new
    // address 127.0.0.40. Declining sends nothing.
    form->AdvGlassButton2->click();
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_TRUE(q.asked()[1].text.contains(QStringLiteral("127.0.0.40")));

    // Declined, nothing went out: the first datagram now is the confirmed change.
    fourth = 50;
    q.clear();
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::Yes);
    form->btnPolacz->click();
    // The change carries the old address, the new one on the computer's network, a /24 mask, and
    // the computer's own address as both gateway and DNS.
    EXPECT_EQ(displays.receive(),
              QByteArray("CHIP ipo=10.0.0.7 ip=127.0.0.50 msk=255.255.255.0 gw=127.0.0.1 pdns=127.0.0.1"));
    EXPECT_EQ(displays.receive(), QByteArray("EHLO\r\n")) << "and a new search";
    EXPECT_EQ(form->finder().st.LEDIP, (IPv4Bytes{127, 0, 0, 50}));
    ASSERT_FALSE(shown.empty());
    // The first proposal is the computer's network with 99 as the last byte.
    EXPECT_EQ(shown[0].IP, (IPv4Bytes{127, 0, 0, 99}));
    // A display reached by readdressing is not pinged.
    EXPECT_TRUE(echoed.empty());
}

TEST_F(FinderWindow, NetworkConnectionsHintThenThePanel) {
    q.answerMessage(ask::Ok);
    form->bPolaczeniaSieciowe->click();
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(1386));
    EXPECT_EQ(networkPanels, 1);
}

// Double-clicking status panel 1 widens the window to show the log and ticks the debug box.
TEST_F(FinderWindow, DoubleClickOnTheStatusShowsTheLog) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(form->StatusPanels[1], &dbl);
    EXPECT_EQ(form->width(), 948);
    EXPECT_TRUE(form->cbDebug->isChecked());

    // With the box ticked the log gets the hidden ping's answer.
    form->Button1Click();
    const auto ping = displays.receive();
    ASSERT_TRUE(ping);
    EXPECT_EQ(*ping, QByteArray("PING             "));
    UdpPeer display;
    display.sendTo(form->finder().listener()->BoundPort(), *ping);
    // Arrival is asynchronous, so the test waits for the time line before checking the others.
    ASSERT_TRUE(waitUntil([&] { return form->MemoDebug->toPlainText().contains(QStringLiteral("Czas- ")); }));
    EXPECT_TRUE(form->MemoDebug->toPlainText().contains(QStringLiteral("Przyszedl pakiet PING")));

    // Double-clicking the status bar itself narrows the window again, to 457.
    QCoreApplication::sendEvent(form->StatusAutoLED, &dbl);
    EXPECT_EQ(form->width(), 457);
}

TEST_F(FinderWindow, SetIpOpensTheAddressDialogOnTheComputersNetwork) {
    form->Button2Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].IP, (IPv4Bytes{127, 0, 0, 99}));
}

// Runs act once dialog is open.
void whenShown(QWidget* dialog, std::function<void()> act) {
    // ShowModals blocks in its own event loop, so the action is queued and retried every 1 ms
    // until the dialog is visible. It then runs inside that loop. Passing the dialog as context
    // drops the call if the dialog is gone.
    QTimer::singleShot(1, dialog, [dialog, act] {
        if (dialog->isVisible())
            act();
        else
            whenShown(dialog, act);
    });
}

TEST(AddressDialog, ShowsTheNetworksAndStoresTheFourthNumbers) {
    TTranslator::InitializeLanguage(Polski);
    TFormChangeIP d;
    binding::bindTexts(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Zmiana numeru IP"));
    EXPECT_EQ(d.btnPolacz->text(), QStringLiteral("Ustaw"));
    TArray v = proposedAddress({192, 168, 1, 20});
    whenShown(&d, [&] {
        EXPECT_EQ(d.lIP->text(), QStringLiteral("IP: 192.168.1."));
        EXPECT_EQ(d.lMaska->text(), QStringLiteral("MAska: 255.255.255."));
        EXPECT_EQ(d.lBrama->text(), QStringLiteral("Brama: 192.168.1."));
        EXPECT_EQ(d.lDNS->text(), QStringLiteral("DNS: 192.168.1."));
        EXPECT_EQ(d.eIP->value(), 99);
        EXPECT_EQ(d.eIP->minimum(), 2);
        EXPECT_EQ(d.eIP->maximum(), 254);
        EXPECT_EQ(d.eMaska->value(), 0);
        for (QSpinBox* s : {d.eMaska, d.eBrama, d.eDNS}) EXPECT_FALSE(s->isEnabled());
        d.eIP->setValue(77);
        d.btnPolacz->click();
    });
    EXPECT_TRUE(d.ShowModals(v));
    EXPECT_EQ(v.IP, (IPv4Bytes{192, 168, 1, 77}));
    EXPECT_EQ(v.maska, (IPv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(v.brama, (IPv4Bytes{192, 168, 1, 1}));

    // Rejecting returns false and leaves v as it was, even though the box was changed to 10.
    whenShown(&d, [&] {
        d.eIP->setValue(10);
        d.reject();
    });
    EXPECT_FALSE(d.ShowModals(v));
    EXPECT_EQ(v.IP[3], 77) << "closed: nothing stored";
}

// Both windows shown and drawn; their pictures kept when PELORIT_SHOTS names a folder.
TEST(FinderPictures, BothWindowsDraw) {
    TTranslator::InitializeLanguage(Polski);
    // With the variable empty, the windows are still drawn and grabbed but nothing is saved.
    const QString shots = qEnvironmentVariable("PELORIT_SHOTS");
    ScriptedQuestions q;
    UdpPeer displays;
    LanFinderSettings s;
    s.destinationAddress = QStringLiteral("127.0.0.1");
    s.destinationPort = displays.portText();
    s.listeningPort = QStringLiteral("0");
    ChooseFormPorts p;
    // Neither the address nor the ping stub is given; only the local address and host name feed
    // the panels.
    p.localAddress = [] { return IPv4Bytes{192, 168, 1, 20}; };
    p.hostName = [] { return QStringLiteral("stacja-biuro"); };
    TChooseForm form(s, std::move(p), q);
    // Shows and raises the window, then pumps events for about 300 ms so it paints (and gets a
    // frame from any window manager) before the grab. The grab must not be null. If a folder is
    // named, the window and the whole screen are saved.
    auto keep = [&](QWidget& w, const QString& name) {
        w.show();
        w.raise();
        w.activateWindow();
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        const QPixmap own = w.grab();
        EXPECT_FALSE(own.isNull());
        if (shots.isEmpty()) return;
        own.save(QDir(shots).filePath(name + QStringLiteral(".png")));
        if (QScreen* screen = w.screen())
            screen->grabWindow(0).save(QDir(shots).filePath(name + QStringLiteral("-screen.png")));
    };

    form.btnSkanujClick();
    UdpPeer display;
    for (const char* a : {"EHLO|192.168.1.7[Hala-Sportowa](128){32}", "EHLO|192.168.1.8[Kasa-2](64){16}"})
        display.sendTo(form.finder().listener()->BoundPort(), QByteArray(a));
    ASSERT_TRUE(waitUntil([&] { return form.finder().st.NodesCount == 2; }));
    // Ends the search at once so the finished list and panels are drawn.
    for (int i = 0; i < 100; ++i) form.TimerSkanujTimer();
    form.treeAutoLEDClick(form.treeAutoLED->topLevelItem(0));
    keep(form, QStringLiteral("finder-automatic"));
    form.PageControl->setCurrentIndex(1);
    keep(form, QStringLiteral("finder-manual"));
    form.PageControl->setCurrentIndex(0);
    form.StatusAutoLEDDblClick();
    // A sample line, so the log picture is not empty.
    form.MemoDebug->appendPlainText(QStringLiteral("Notify message: Address already in use"));
    keep(form, QStringLiteral("finder-log"));
    form.hide();

    TFormChangeIP d;
    TArray v = proposedAddress({192, 168, 1, 20});
    // The dialog is grabbed from inside its modal loop, then rejected so ShowModals returns.
    whenShown(&d, [&] {
        keep(d, QStringLiteral("address-dialog"));
        d.reject();
    });
    d.ShowModals(v);
}

} // namespace
