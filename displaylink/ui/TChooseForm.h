// The second LAN finder's window ("Okno wyboru ekranu LED"): a page that searches with "EHLO"
// and lists the displays that answer, a page for addresses typed in, the log beyond its right
// edge. The program makes it hidden at start-up and no command shows it; making it starts
// the finder's listener (LanFinder) and freeing it stops the listener.
//
// The buttons that sent one fixed address change to every display on the network are
// disabled; the connect button sends an address change only after the operator confirmed it.
#pragma once

#include "displaylink/core/IcmpEcho.h"
#include "displaylink/core/LanFinder.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

struct ChooseFormPorts {
    std::function<void()> openNetworkPanel;
    std::function<bool(TArray&)> askAddress; // the address dialog
    // Unset: the system's (an ICMP echo, the first address that is up, the host name).
    std::function<EchoResult(const IPv4Bytes&)> echo;
    std::function<IPv4Bytes()> localAddress;
    std::function<QString()> hostName;
};

class TChooseForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 437;
    static constexpr int kHeight = 453;
    static constexpr int kWideWidth = 948;
    static constexpr int kNarrowWidth = 457;

    TChooseForm(LanFinderSettings settings, ChooseFormPorts ports, ask::QuestionPort& questions,
                QWidget* parent = nullptr);
    ~TChooseForm() override;

    void btnSkanujClick();
    void TimerSkanujTimer();
    void treeAutoLEDClick(QTreeWidgetItem* item);
    void btnPolaczClick();
    void Button1Click();
    void Button2Click();
    void bPolaczeniaSiecioweClick();
    void StatusAutoLEDDblClick();
    void btnZatwierdzClick() { close(); }
    void btnAnulujClick() { close(); }
    void retranslate();

    LanFinder& finder() { return finder_; }
    ChooseFormPorts& ports() { return ports_; }

    QTabWidget* PageControl = nullptr;
    QWidget* tabAutomat = nullptr;
    QWidget* tabManual = nullptr;
    QTreeWidget* treeAutoLED = nullptr;
    QTreeWidget* treeManual = nullptr;
    QLabel* lWybrany = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* btnSkanuj = nullptr;
    QPushButton* btnDodajDoListy = nullptr;
    QPushButton* btnPolacz = nullptr;
    QWidget* StatusAutoLED = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    QLabel* lManualIP = nullptr;
    std::array<QSpinBox*, 4> eManualIP{};
    QPushButton* brDodaj = nullptr;
    QPushButton* brUsun = nullptr;
    QPushButton* brEdytuj = nullptr;
    QPushButton* AdvGlassButton2 = nullptr; // the manual page's "Połącz"
    QPushButton* brCheckIP = nullptr;
    QPushButton* bPolaczeniaSieciowe = nullptr;
    QPushButton* btnAnuluj = nullptr;
    QPushButton* btnZatwierdz = nullptr;
    QPushButton* Button1 = nullptr; // "RSIP"
    QPushButton* Button2 = nullptr; // "Set IP"
    QPlainTextEdit* MemoDebug = nullptr;
    QCheckBox* cbDebug = nullptr;
    QTimer* TimerSkanuj = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAutomat();
    void buildManual();
    void addNode(int node);
    void setSearching(bool searching);
    std::optional<int> ping(const IPv4Bytes& address);
    void log(const QString& line);

    ChooseFormPorts ports_;
    ask::QuestionPort& ask_;
    LanFinder finder_;
};
