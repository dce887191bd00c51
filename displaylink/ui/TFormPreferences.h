// The display settings dialog: five pages (working hours, clock, brightness, network, service)
// whose controls mirror the display link's PreferencesModule. Whenever a page becomes the
// shown page, and on every opening, its values are read from the connected display; each page
// sends them with its button. The reads and sends are PreferencesPages.h's and ServicePage.h's;
// the service page's software group (version check, firmware upgrade) is SoftwareUpdate.h's.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayLinkModule.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class LongWorkDialog;
class SecretStore;
class StatusPort;
class StepButton;
struct MainState;
struct PrefsContext;
struct UpdateContext;
namespace ask {
class QuestionPort;
}

class TFormPreferences final : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The command timings of the connection (read at each exchange).
        std::function<CommandTimings()> timings;
        // Opens a web address in the desktop's browser; false when it cannot.
        std::function<bool(const QString&)> openWebPage;
        // The stored texts' pause between commands; empty: sleep.
        std::function<void(int ms)> pause;
    };

    TFormPreferences(MainState& state, DisplayLinkModule& link, ask::QuestionPort& questions,
                     SecretStore& secrets, Services services, QWidget* parent = nullptr);
    ~TFormPreferences() override;

    // Selects the page, reads it once the dialog is shown, and runs the dialog modally.
    void ShowOn(SettingsPage page);
    void retranslate();

    // What the controls show, from the module.
    void RefreshAll();
    void RefreshWork();
    void RefreshDataCzas();
    void RefreshJasnosc();
    void RefreshEthernet();
    void RefreshTexts();
    void CreateCities();

    SettingsPage shownPage() const;
    void TabPagerChange(int index);
    void PageObslugaShow();

    // The buttons' handlers (also for tests).
    void btnPobierzWorkClick();
    void btnWyslijWorkClick();
    void cbWorkTypClick();
    void btnPobierzClockClick();
    void btnPobierzClockSystemClick();
    void btnWyslijClockClick();
    void btnPobierzLightClick();
    void btnWyslijLightClick();
    void btnPobierzEthernetClick();
    void btnWyslijEthernetClick();
    void btnPobierzTekstyClick();
    void btnZapiszTekstyClick();
    void btnUstawHasloClick();
    void labelUTCClick();
    void btnTestNewSoftwareClick();
    void btnPobierzSoftwarePeloritClick();
    void btnPobierzFirmwareDeviceClick();
    // Opens a web address; text 127 when the browser cannot be started.
    bool ExecuteCommand(const QString& address);

    QTabWidget* TabPager = nullptr;
    QWidget* PagePraca = nullptr;
    QWidget* PageZegar = nullptr;
    QWidget* PageJasnosc = nullptr;
    QWidget* PageEthernet = nullptr;
    QWidget* PageObsluga = nullptr;

    // Working hours.
    QLabel* labelClkWlacz = nullptr;
    QLabel* labelCLKWylacz = nullptr;
    QLabel* labWorkON = nullptr;
    QLabel* labWorkOFF = nullptr;
    QLabel* imageWorkOn = nullptr;
    QLabel* imageWorkOff = nullptr;
    StepButton* btnWorkOnUp = nullptr;
    StepButton* btnWorkOnDown = nullptr;
    StepButton* btnWorkUpOFF = nullptr;
    StepButton* btnWorkDownOFF = nullptr;
    QCheckBox* cbWorkTyp = nullptr;
    QPushButton* btnPobierzWork = nullptr;
    QPushButton* btnWyslijWork = nullptr;

    // Clock.
    QLabel* labelData = nullptr;
    QLabel* labelZegar = nullptr;
    QLabel* labClkYear = nullptr;
    QLabel* labClkMonth = nullptr;
    QLabel* labClkDay = nullptr;
    QLabel* labClkHour = nullptr;
    QLabel* labClkMin = nullptr;
    QLabel* labClkSec = nullptr;
    QLabel* labKorSek = nullptr;
    QLabel* labelKorekcja = nullptr;
    StepButton* btnClkYearUp = nullptr;
    StepButton* btnClkUYearDown = nullptr;
    StepButton* btnClkMonthUp = nullptr;
    StepButton* btnClkMonthDown = nullptr;
    StepButton* btnClkDayUp = nullptr;
    StepButton* btnClkDayDown = nullptr;
    StepButton* btnClkHourUp = nullptr;
    StepButton* btnClkHourDown = nullptr;
    StepButton* btnClkMinUp = nullptr;
    StepButton* btnClkMinDown = nullptr;
    StepButton* btnClkUpSec = nullptr;
    StepButton* btnClkDownSec = nullptr;
    StepButton* btnKorekcjaUp = nullptr;
    StepButton* btnKorekcjaDown = nullptr;
    QPushButton* btnPobierzClockSystem = nullptr;
    QPushButton* btnPobierzClock = nullptr;
    QPushButton* btnWyslijClock = nullptr;

    // Brightness, with the sunrise section that stays hidden.
    QRadioButton* rbAutoLight = nullptr;
    QRadioButton* rbWschod = nullptr;
    QRadioButton* rbBrzask = nullptr;
    QLabel* labelMinLight = nullptr;
    QLabel* labelMaxLight = nullptr;
    QLabel* labMinLight = nullptr;
    QLabel* labMaxLight = nullptr;
    StepButton* btnMinLightUp = nullptr;
    StepButton* btnMinLightDown = nullptr;
    StepButton* btnMaxLightUp = nullptr;
    StepButton* btnMaxLightDown = nullptr;
    QWidget* sunSection = nullptr;
    QLabel* labelKraj = nullptr;
    QComboBox* cbKraj = nullptr;
    QComboBox* cbUTC = nullptr;
    QLabel* labelUTC = nullptr;
    QTableWidget* sg = nullptr;
    QPushButton* btnPobierzLight = nullptr;
    QPushButton* btnWyslijLight = nullptr;

    // Network.
    QRadioButton* rbDHCP = nullptr;
    QRadioButton* rbManual = nullptr;
    QWidget* numbersPanel = nullptr;
    std::array<QSpinBox*, 4> eIP{};
    std::array<QSpinBox*, 4> eMaska{};
    std::array<QSpinBox*, 4> eBrama{};
    std::array<QSpinBox*, 4> eDNS{};
    QLabel* sLabelFX1 = nullptr;
    QLabel* labelMAC = nullptr;
    QPushButton* btnPobierzEthernet = nullptr;
    QPushButton* btnWyslijEthernet = nullptr;

    // Service: password, software, stored texts.
    QGroupBox* gbHaslo = nullptr;
    QLabel* labelActPAss = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLineEdit* ePassAct = nullptr;
    QLineEdit* ePAssNew = nullptr;
    QLineEdit* ePassRetype = nullptr;
    QPushButton* btnUstawHaslo = nullptr;
    QGroupBox* gbSoftware = nullptr;
    QLabel* labelDevice = nullptr;
    QLabel* labelDeviceVersion = nullptr;
    QPushButton* btnPobierzFirmwareDevice = nullptr;
    QLabel* labelSoft = nullptr;
    QLabel* labelSoftVersion = nullptr;
    QPushButton* btnPobierzSoftwarePelorit = nullptr;
    QPushButton* btnTestNewSoftware = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QGroupBox* gbInfoLed = nullptr;
    QTableWidget* sgText = nullptr;
    QPushButton* btnPobierzTeksty = nullptr;
    QPushButton* btnZapiszTeksty = nullptr;

    // Each reading page's note that its values were not read (its send is disabled).
    std::array<QLabel*, 4> unreadNotes{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // However the dialog closes, no typed password stays in it for the next opening.
    void hideEvent(QHideEvent* event) override;

private:
    void clearPasswords(); // typed passwords never outlive an opening
    void FormCreate();
    QWidget* buildWorkPage();
    QWidget* buildClockPage();
    QWidget* buildLightPage();
    QWidget* buildEthernetPage();
    QWidget* buildServicePage();
    void connectSteps();
    void refreshSendButtons();
    void refreshSunTable();
    void withContext(const std::function<void(PrefsContext&)>& f);
    void withUpdateContext(const std::function<void(UpdateContext&)>& f);
    void edited(PrefField f);

    MainState& st_;
    DisplayLinkModule& link_;
    ask::QuestionPort& ask_;
    SecretStore& secrets_;
    Services services_;
    QLabel* banner_ = nullptr;
    QLabel* ipLabels_[4] = {};
    // The progress window with "Przerwij" over the dialog while the update server is waited for.
    std::unique_ptr<LongWorkDialog> longWork_;
    std::unique_ptr<StatusPort> longWorkStatus_;
};
