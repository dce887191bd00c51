/*
 * Settings dialog of a display: working hours, clock, brightness, network, texts, and a service
 * page with the password change and the software and firmware check. The widgets only show and
 * edit the shared PreferencesModule in link_.prefs; each read, send and update is a core free
 * function run through withContext or withUpdateContext, which build a fresh DisplayCommands and
 * context for that one call. A step button changes a field of Inf in place, edited() marks it and
 * recomputes which pages can be sent, and the page's Refresh method redraws it from the module.
 * ShowOn opens the dialog on a page and reads that page once the dialog is visible; switching tabs
 * reads the new page.
 */
#include "displaylink/ui/TFormPreferences.h"

#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "base/ui/LongWorkDialog.h"
#include "base/ui/NamedWidgets.h"
#include "calendar/core/Cities.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/NetworkText.h"
#include "displaylink/core/PreferencesPages.h"
#include "displaylink/core/PreferencesSteps.h"
#include "displaylink/core/ServicePage.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "displaylink/ui/StepButton.h"
#include "project/core/MainState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

// The time-zone map the (hidden) zone link opens.
const char kTimeZoneMap[] = "https://www.timeanddate.com/time/map/";

// The dialog's long work reports to its own progress window (the main window may be hidden
// behind it).
class DialogWork final : public StatusPort {
public:
    explicit DialogWork(LongWorkDialog& d) : d_(d) {}
    void setActivity(const QString& text) override { d_.setActivity(text); }
    void setProgress(int percent) override { d_.setProgress(percent); }
    // Per-item text is dropped: the progress window shows only the activity and the percentage.
    void setItem(const QString&) override {}
    void processEvents() override { d_.processEvents(); }
    void beginCancellable() override { d_.begin(); }
    void endCancellable() override { d_.end(); }
    bool cancelled() override { return d_.cancelled(); }

private:
    LongWorkDialog& d_;
};

} // namespace

// The pages are built before connectSteps because the connections use the buttons and fields the
// build functions create; FormCreate then resets the module and fills the widgets from it, and
// retranslate sets the texts, the tab titles added empty among them.
TFormPreferences::TFormPreferences(MainState& state, DisplayLinkModule& link, ask::QuestionPort& questions,
                                   SecretStore& secrets, Services services, QWidget* parent)
    : QDialog(parent), st_(state), link_(link), ask_(questions), secrets_(secrets), services_(std::move(services)) {
    setObjectName(QStringLiteral("FormPreferences"));
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    banner_ = ui::label(this, "banner");
    banner_->setFixedHeight(73);
    banner_->setScaledContents(false);
    v->addWidget(banner_);

    TabPager = new QTabWidget(this);
    TabPager->setObjectName(QStringLiteral("TabPager"));
    TabPager->setTabPosition(QTabWidget::South);
    TabPager->setStyleSheet(QStringLiteral("QTabWidget::tab-bar { alignment: right; }"));
    v->addWidget(TabPager, 1);

    PagePraca = buildWorkPage();
    PageZegar = buildClockPage();
    PageJasnosc = buildLightPage();
    PageEthernet = buildEthernetPage();
    PageObsluga = buildServicePage();
    // The tab order must follow the SettingsPage numbering, since shownPage, ShowOn and
    // TabPagerChange convert between tab index and page by plain casts.
    for (QWidget* p : {PagePraca, PageZegar, PageJasnosc, PageEthernet, PageObsluga})
        TabPager->addTab(p, QString());
    connectSteps();
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false); // Enter must never send anything to the display
    // Connected only after the tabs are added, so adding the first tab, which changes the current
    // index, does not start a read from the display.
    connect(TabPager, &QTabWidget::currentChanged, this, &TFormPreferences::TabPagerChange);

    setMinimumSize(590, 437);
    // A cancel is said by the work itself, in a message over the dialog.
    longWork_ = std::make_unique<LongWorkDialog>(this, [](const QString&) {});
    // The update context is given this port, so update work reports into the dialog's own progress
    // window.
    longWorkStatus_ = std::make_unique<DialogWork>(*longWork_);
    FormCreate();
    retranslate();
}

TFormPreferences::~TFormPreferences() = default;

// Each handler changes link_.prefs.Inf in place, then calls edited() with the field and the page's
// Refresh method; inf and m refer into link_, and the handlers keep using them after this function
// returns.
void TFormPreferences::connectSteps() {
    PreferencesModule& m = link_.prefs;
    tInf& inf = m.Inf;
    const auto onClick = [this](StepButton* b, auto f) { connect(b, &QToolButton::clicked, this, f); };
    const auto onDouble = [this](StepButton* b, auto f) { connect(b, &StepButton::doubleClicked, this, f); };

    const auto hour = [this, &inf](std::int32_t tInf::*h, PrefField f, int d) {
        inf.*h = wrapStep(inf.*h, d, 0, 23);
        edited(f);
        RefreshWork();
    };
    onClick(btnWorkOnUp, [=] { hour(&tInf::WorkOn, PrefField::WorkOn, 1); });
    onClick(btnWorkOnDown, [=] { hour(&tInf::WorkOn, PrefField::WorkOn, -1); });
    onClick(btnWorkUpOFF, [=] { hour(&tInf::WorkOFF, PrefField::WorkOff, 1); });
    onClick(btnWorkDownOFF, [=] { hour(&tInf::WorkOFF, PrefField::WorkOff, -1); });
    connect(cbWorkTyp, &QCheckBox::clicked, this, &TFormPreferences::cbWorkTypClick);

    const auto clock = [this](auto change, PrefField f) {
        change();
        edited(f);
        RefreshDataCzas();
    };
    // Returns the change as a closure instead of applying it, so clock() runs it before edited()
    // and RefreshDataCzas, and the result is cast back to the 16-bit field.
    const auto field = [&inf](std::uint16_t tInf::*v, int d, int lo, int hi) {
        return [&inf, v, d, lo, hi] { inf.*v = std::uint16_t(wrapStep(inf.*v, d, lo, hi)); };
    };
    onClick(btnClkYearUp, [=, &inf] { clock([&] { stepYear(inf, 1); }, PrefField::Year); });
    onClick(btnClkUYearDown, [=, &inf] { clock([&] { stepYear(inf, -1); }, PrefField::Year); });
    onClick(btnClkMonthUp, [=, &inf] { clock([&] { stepMonth(inf, 1); }, PrefField::Month); });
    onClick(btnClkMonthDown, [=, &inf] { clock([&] { stepMonth(inf, -1); }, PrefField::Month); });
    onClick(btnClkDayUp, [=, &inf] { clock([&] { stepDay(inf, 1); }, PrefField::Day); });
    onClick(btnClkDayDown, [=, &inf] { clock([&] { stepDay(inf, -1); }, PrefField::Day); });
    onDouble(btnClkDayUp, [=, &inf] { clock([&] { stepDay(inf, 10); }, PrefField::Day); });
    onDouble(btnClkDayDown, [=, &inf] { clock([&] { stepDay(inf, -10); }, PrefField::Day); });
    // A single click steps by step, a double click by bigStep, in the direction of sign, within 0
    // to hi: a double click on btnClkMinDown moves Min by -10, one on btnClkHourUp moves Hour by
    // +4.
    const struct {
        StepButton* b;
        std::uint16_t tInf::*v;
        int step, bigStep, hi;
        PrefField f;
        int sign;
    } steps[] = {
        {btnClkHourUp, &tInf::Hour, 1, 4, 23, PrefField::Hour, 1},
        {btnClkHourDown, &tInf::Hour, 1, 4, 23, PrefField::Hour, -1},
        {btnClkMinUp, &tInf::Min, 1, 10, 59, PrefField::Min, 1},
        {btnClkMinDown, &tInf::Min, 1, 10, 59, PrefField::Min, -1},
        {btnClkUpSec, &tInf::Sec, 1, 10, 59, PrefField::Sec, 1},
        {btnClkDownSec, &tInf::Sec, 1, 10, 59, PrefField::Sec, -1},
    };
    for (const auto& s : steps) {
        // The row s is copied into each handler, so the handlers still work once the local table
        // has gone out of scope.
        onClick(s.b, [=] { clock(field(s.v, s.sign * s.step, 0, s.hi), s.f); });
        onDouble(s.b, [=] { clock(field(s.v, s.sign * s.bigStep, 0, s.hi), s.f); });
    }
    onClick(btnKorekcjaUp, [=, &inf] { clock([&] { ++inf.Korekcja; }, PrefField::Korekcja); });
    onClick(btnKorekcjaDown, [=, &inf] { clock([&] { --inf.Korekcja; }, PrefField::Korekcja); });

    // lightStep computes the new value; a click steps by 1 and a double click by 10.
    const auto light = [this, &inf](std::int32_t tInf::*v, PrefField f, int d) {
        inf.*v = lightStep(inf.*v, d);
        edited(f);
        RefreshJasnosc();
    };
    onClick(btnMinLightUp, [=] { light(&tInf::LightMin, PrefField::LightMin, 1); });
    onClick(btnMinLightDown, [=] { light(&tInf::LightMin, PrefField::LightMin, -1); });
    onDouble(btnMinLightUp, [=] { light(&tInf::LightMin, PrefField::LightMin, 10); });
    onDouble(btnMinLightDown, [=] { light(&tInf::LightMin, PrefField::LightMin, -10); });
    onClick(btnMaxLightUp, [=] { light(&tInf::LightMax, PrefField::LightMax, 1); });
    onClick(btnMaxLightDown, [=] { light(&tInf::LightMax, PrefField::LightMax, -1); });
    onDouble(btnMaxLightUp, [=] { light(&tInf::LightMax, PrefField::LightMax, 10); });
    onDouble(btnMaxLightDown, [=] { light(&tInf::LightMax, PrefField::LightMax, -10); });

    // Both buttons share one handler that reads rbDHCP's state, so clicking either one sets DHCP
    // to the same choice.
    for (QRadioButton* r : {rbDHCP, rbManual})
        connect(r, &QRadioButton::clicked, this, [this, &m] {
            setDHCPChoice(m, rbDHCP->isChecked());
            edited(PrefField::DHCP);
            RefreshEthernet();
        });
    const struct {
        std::array<QSpinBox*, 4>* fields;
        IPv4Bytes tInf::*bytes;
        PrefField first;
    } groups[] = {{&eIP, &tInf::IP, PrefField::IP0},
                  {&eMaska, &tInf::Maska, PrefField::Maska0},
                  {&eBrama, &tInf::Brama, PrefField::Brama0},
                  {&eDNS, &tInf::DNS, PrefField::DNS0}};
    // Each box writes its byte straight into Inf and marks PrefField(first + i): the third eMaska
    // box (i = 2) marks Maska0 + 2, so the four fields of each group must be numbered
    // consecutively.
    for (const auto& g : groups)
        for (int i = 0; i < 4; ++i)
            connect((*g.fields)[std::size_t(i)], &QSpinBox::valueChanged, this, [this, &inf, g, i](int value) {
                (inf.*g.bytes)[std::size_t(i)] = std::uint8_t(value);
                edited(PrefField(int(g.first) + i));
            });

    // City and sunrise/dawn changes only redraw the table; a zone change first stores its minutes
    // in Inf.UTC, which the table reads, and marks no field edited.
    connect(cbKraj, &QComboBox::currentIndexChanged, this, &TFormPreferences::refreshSunTable);
    connect(cbUTC, &QComboBox::currentIndexChanged, this, [this, &inf](int index) {
        inf.UTC = zoneMinutes(index);
        refreshSunTable();
    });
    for (QRadioButton* r : {rbWschod, rbBrzask})
        connect(r, &QRadioButton::toggled, this, &TFormPreferences::refreshSunTable);

    connect(btnPobierzWork, &QPushButton::clicked, this, &TFormPreferences::btnPobierzWorkClick);
    connect(btnWyslijWork, &QPushButton::clicked, this, &TFormPreferences::btnWyslijWorkClick);
    connect(btnPobierzClock, &QPushButton::clicked, this, &TFormPreferences::btnPobierzClockClick);
    connect(btnPobierzClockSystem, &QPushButton::clicked, this, &TFormPreferences::btnPobierzClockSystemClick);
    connect(btnWyslijClock, &QPushButton::clicked, this, &TFormPreferences::btnWyslijClockClick);
    connect(btnPobierzLight, &QPushButton::clicked, this, &TFormPreferences::btnPobierzLightClick);
    connect(btnWyslijLight, &QPushButton::clicked, this, &TFormPreferences::btnWyslijLightClick);
    connect(btnPobierzEthernet, &QPushButton::clicked, this, &TFormPreferences::btnPobierzEthernetClick);
    connect(btnWyslijEthernet, &QPushButton::clicked, this, &TFormPreferences::btnWyslijEthernetClick);
    connect(btnPobierzTeksty, &QPushButton::clicked, this, &TFormPreferences::btnPobierzTekstyClick);
    connect(btnZapiszTeksty, &QPushButton::clicked, this, &TFormPreferences::btnZapiszTekstyClick);
    connect(btnUstawHaslo, &QPushButton::clicked, this, &TFormPreferences::btnUstawHasloClick);
    connect(btnTestNewSoftware, &QPushButton::clicked, this, &TFormPreferences::btnTestNewSoftwareClick);
    connect(btnPobierzSoftwarePelorit, &QPushButton::clicked, this,
            &TFormPreferences::btnPobierzSoftwarePeloritClick);
    connect(btnPobierzFirmwareDevice, &QPushButton::clicked, this, &TFormPreferences::btnPobierzFirmwareDeviceClick);
}

void TFormPreferences::FormCreate() {
    // Reset with the current time, so the clock page starts from the computer's clock.
    resetPreferences(link_.prefs, QDateTime::currentDateTime());
    // RefreshTexts enables saving only once the texts have been read from the display.
    btnZapiszTeksty->setEnabled(false);
    // The update buttons appear only after a check finds newer software or firmware.
    btnPobierzFirmwareDevice->hide();
    btnPobierzSoftwarePelorit->hide();
    clearPasswords();
    CreateCities();
    RefreshAll();
}

// --- showing the module ---

void TFormPreferences::RefreshAll() {
    RefreshWork();
    RefreshDataCzas();
    RefreshJasnosc();
    RefreshEthernet();
    RefreshTexts();
    // Inf.UTC is taken from the zone box on each full refresh, falling back to kDefaultZone while
    // no zone is selected (index -1).
    link_.prefs.Inf.UTC = zoneMinutes(cbUTC->currentIndex() < 0 ? kDefaultZone : cbUTC->currentIndex());
    labelDeviceVersion->setText(versionText(st_.VersionLed));
    labelSoftVersion->setText(versionText(kSoftwareVersion));
}

void TFormPreferences::RefreshWork() {
    const PreferencesModule& m = link_.prefs;
    labWorkON->setText(QString::number(m.Inf.WorkOn));
    labWorkOFF->setText(QString::number(m.Inf.WorkOFF));
    cbWorkTyp->setChecked(m.WorkTyp);
    // With WorkTyp checked, the hour labels, buttons and images are all hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{labelClkWlacz, labelCLKWylacz, labWorkON, labWorkOFF,
                                                      btnWorkOnUp, btnWorkOnDown, btnWorkUpOFF, btnWorkDownOFF,
                                                      imageWorkOn, imageWorkOff})
        w->setVisible(!m.WorkTyp);
    refreshSendButtons();
}

void TFormPreferences::RefreshDataCzas() {
    const tInf& inf = link_.prefs.Inf;
    labClkYear->setText(QString::number(inf.Year));
    // Month, day, minute and second are padded to two digits (3 shows as "03"); the hour is not.
    labClkMonth->setText(QString::asprintf("%02d", inf.Month));
    labClkDay->setText(QString::asprintf("%02d", inf.Day));
    labClkHour->setText(QString::number(inf.Hour));
    labClkMin->setText(QString::asprintf("%02d", inf.Min));
    labClkSec->setText(QString::asprintf("%02d", inf.Sec));
    // Always signed: 0 shows as "+0", -2 as "-2".
    labelKorekcja->setText(QString::asprintf("%+d", inf.Korekcja));
    refreshSendButtons();
}

void TFormPreferences::RefreshJasnosc() {
    const tInf& inf = link_.prefs.Inf;
    labMinLight->setText(QString::number(inf.LightMin) + u'%');
    labMaxLight->setText(QString::number(inf.LightMax) + u'%');
    refreshSendButtons();
}

void TFormPreferences::RefreshEthernet() {
    const tInf& inf = link_.prefs.Inf;
    {
        const QSignalBlocker a(rbDHCP), b(rbManual);
        rbDHCP->setChecked(inf.DHCP);
        rbManual->setChecked(!inf.DHCP);
    }
    numbersPanel->setVisible(!inf.DHCP);
    const std::pair<std::array<QSpinBox*, 4>*, const IPv4Bytes*> groups[] = {
        {&eIP, &inf.IP}, {&eMaska, &inf.Maska}, {&eBrama, &inf.Brama}, {&eDNS, &inf.DNS}};
    for (const auto& [fields, bytes] : groups)
        for (std::size_t i = 0; i < 4; ++i) {
            // Without the blocker setValue would emit valueChanged, and the handler from
            // connectSteps would mark the field as edited by the user.
            const QSignalBlocker block((*fields)[i]);
            (*fields)[i]->setValue((*bytes)[i]);
        }
    labelMAC->setText(plainNetworkText(inf.MAC));
    refreshSendButtons();
}

void TFormPreferences::RefreshTexts() {
    const tInf& inf = link_.prefs.Inf;
    // Ten rows, one per entry of Inf.Tekst, with the text in column 1.
    for (int r = 0; r < 10; ++r)
        sgText->item(r, 1)->setText(inf.Tekst[std::size_t(r)]);
    btnZapiszTeksty->setEnabled(link_.prefs.textsRead);
}

void TFormPreferences::CreateCities() {
    // Blocked so the table is not refilled once per added city; refreshSunTable runs once at the
    // end.
    const QSignalBlocker block(cbKraj);
    cbKraj->clear();
    for (const tCities& c : calendarModule().Cities)
        cbKraj->addItem(cityLabel(c));
    // With an empty city list the index stays -1, and refreshSunTable then empties the table.
    if (cbKraj->currentIndex() < 0) cbKraj->setCurrentIndex(0);
    const QSignalBlocker zone(cbUTC);
    cbUTC->setCurrentIndex(kDefaultZone);
    refreshSunTable();
}

void TFormPreferences::refreshSunTable() {
    const int city = cbKraj->currentIndex();
    const bool dawn = rbBrzask->isChecked();
    sg->setHorizontalHeaderLabels({T(101), T(110), T(dawn ? 114 : 111), T(dawn ? 115 : 112)});
    if (city < 0 || city >= CitiesCount) {
        sg->setRowCount(0);
        return;
    }
    const tInf& inf = link_.prefs.Inf;
    // Each row has four cells, matching the four headers set above.
    const auto rows = sunTable(calendarModule().Cities[std::size_t(city)], inf.UTC, inf.CzasLetni, dawn);
    sg->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 4; ++c)
            sg->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)][std::size_t(c)]));
}

void TFormPreferences::refreshSendButtons() {
    const PreferencesModule& m = link_.prefs;
    // The order of these pairs must match unreadNotes, which is indexed with the same i.
    const std::pair<SettingsPage, QPushButton*> sends[] = {{SettingsPage::PagePraca, btnWyslijWork},
                                                           {SettingsPage::PageZegar, btnWyslijClock},
                                                           {SettingsPage::PageJasnosc, btnWyslijLight},
                                                           {SettingsPage::PageEthernet, btnWyslijEthernet}};
    for (std::size_t i = 0; i < 4; ++i) {
        const bool ok = pageSendable(m, sends[i].first);
        sends[i].second->setEnabled(ok);
        // The note is shown exactly while that page's send button is disabled.
        unreadNotes[i]->setVisible(!ok);
    }
}

// --- opening and pages ---

SettingsPage TFormPreferences::shownPage() const {
    // With no current tab (-1) the first page is reported.
    return SettingsPage(std::max(0, TabPager->currentIndex()));
}

void TFormPreferences::ShowOn(SettingsPage page) {
    // The opening state is set up before the tab changes and before anything is read.
    withContext([](PrefsContext& c) { beginOpening(c); });
    {
        // Blocked so selecting the tab does not read the display before the dialog is visible; the
        // delayed call below does that read.
        const QSignalBlocker block(TabPager);
        TabPager->setCurrentIndex(int(page));
    }
    RefreshAll();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Read once the dialog stands on the screen, so its questions and messages come over it.
    QTimer::singleShot(0, this, [this] {
        // If the dialog was closed before the timer fired, nothing is read.
        if (isVisible()) TabPagerChange(TabPager->currentIndex());
    });
    // Blocks until the dialog is closed.
    exec();
}

void TFormPreferences::TabPagerChange(int index) {
    const SettingsPage page = SettingsPage(index);
    // The service page reads nothing from the display: it only hides the update buttons and shows
    // the version numbers.
    if (page == SettingsPage::PageObsluga) {
        PageObslugaShow();
        return;
    }
    withContext([page](PrefsContext& c) { readPage(c, page); });
    RefreshAll();
}

void TFormPreferences::PageObslugaShow() {
    btnPobierzFirmwareDevice->hide();
    btnPobierzSoftwarePelorit->hide();
    labelDeviceVersion->setText(versionText(st_.VersionLed));
    labelSoftVersion->setText(versionText(kSoftwareVersion));
}

void TFormPreferences::withContext(const std::function<void(PrefsContext&)>& f) {
    // Test timings come from services_ when given, the production ones otherwise; a new command
    // object is made for each call.
    DisplayCommands commands(st_, ask_, services_.timings ? services_.timings() : CommandTimings::production());
    PrefsContext c{st_, link_, commands, ask_, secrets_, services_.pause,
                   [this](int row) {
                       sgText->item(row, 1)->setText(link_.prefs.Inf.Tekst[std::size_t(row)]);
                       sgText->repaint();
                   },
                   {}};
    f(c);
}

void TFormPreferences::edited(PrefField f) {
    fieldEdited(link_.prefs, f);
    refreshSendButtons();
}

// --- the buttons ---

void TFormPreferences::btnPobierzWorkClick() {
    withContext(ReadWork);
    RefreshWork();
}

void TFormPreferences::btnWyslijWorkClick() {
    withContext(SendWork);
    RefreshWork();
}

void TFormPreferences::cbWorkTypClick() {
    setWorkTyp(link_.prefs, cbWorkTyp->isChecked());
    RefreshWork();
}

void TFormPreferences::btnPobierzClockClick() {
    withContext(ReadClock);
    RefreshDataCzas();
}

void TFormPreferences::btnPobierzClockSystemClick() {
    withContext(ClockFromSystem);
    RefreshDataCzas();
}

// Unlike the working hours, the clock is not redrawn after sending.
void TFormPreferences::btnWyslijClockClick() {
    withContext(SendClock);
}

void TFormPreferences::btnPobierzLightClick() {
    withContext(ReadLight);
    RefreshJasnosc();
}

void TFormPreferences::btnWyslijLightClick() {
    withContext(SendLight);
}

void TFormPreferences::btnPobierzEthernetClick() {
    withContext(ReadEthernet);
    RefreshEthernet();
}

void TFormPreferences::btnWyslijEthernetClick() {
    bool restarted = false;
    // When SendEthernet returns true the dialog is accepted and closes; otherwise the fields are
    // redrawn from Inf.
    withContext([&](PrefsContext& c) { restarted = SendEthernet(c); });
    if (restarted)
        accept();
    else
        RefreshEthernet();
}

void TFormPreferences::btnPobierzTekstyClick() {
    // The table headers are set before the read, which fills rows through the row callback.
    sgText->setHorizontalHeaderLabels({T(101), T(118)});
    withContext(PobierzTeksty);
    RefreshTexts();
}

void TFormPreferences::btnZapiszTekstyClick() {
    // The texts are taken from the table cells as the user edited them, not from Inf.
    std::array<QString, 10> rows;
    for (int r = 0; r < 10; ++r)
        rows[std::size_t(r)] = sgText->item(r, 1)->text();
    withContext([&rows](PrefsContext& c) { ZapiszTeksty(c, rows); });
    RefreshTexts();
}

void TFormPreferences::btnUstawHasloClick() {
    bool tried = false;
    // The fields are emptied only when UstawHaslo returns true; otherwise they stay as typed for
    // another try.
    withContext([&](PrefsContext& c) { tried = UstawHaslo(c, ePassAct->text(), ePAssNew->text(), ePassRetype->text()); });
    if (tried) clearPasswords();
}

bool TFormPreferences::ExecuteCommand(const QString& address) {
    // openWebPage is optional; when it is missing or returns false the user gets a warning
    // instead.
    if (services_.openWebPage && services_.openWebPage(address)) return true;
    ask::inform(ask_, T(127), ask::Icon::Warning);
    return false;
}

void TFormPreferences::labelUTCClick() {
    ExecuteCommand(QString::fromLatin1(kTimeZoneMap));
}

bool TFormPreferences::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on labelUTC opens the map, and the event is consumed; everything
    // else goes on to the base class.
    if (watched == labelUTC && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        labelUTCClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- the software group ---

void TFormPreferences::withUpdateContext(const std::function<void(UpdateContext&)>& f) {
    // The same timings feed the command object and the request time t.request of the context.
    const CommandTimings t = services_.timings ? services_.timings() : CommandTimings::production();
    DisplayCommands commands(st_, ask_, t);
    UpdateContext c{st_,
                    link_,
                    commands,
                    ask_,
                    t.request,
                    [this](int step) {
                        // The repaint shows each step while the update is still running.
                        ProgressBar->setValue(step);
                        ProgressBar->repaint();
                    },
                    services_.openWebPage,
                    longWorkStatus_.get()};
    f(c);
}

void TFormPreferences::btnTestNewSoftwareClick() {
    VersionCheck v;
    withUpdateContext([&v](UpdateContext& c) { v = ::btnTestNewSoftwareClick(c); });
    labelDeviceVersion->setText(versionText(st_.VersionLed));
    labelSoftVersion->setText(versionText(kSoftwareVersion));
    // Each update button is shown only when the check reported that kind of new version.
    btnPobierzSoftwarePelorit->setVisible(v.newSoftware);
    btnPobierzFirmwareDevice->setVisible(v.newFirmware);
}

void TFormPreferences::btnPobierzSoftwarePeloritClick() {
    withUpdateContext(::btnPobierzSoftwarePeloritClick);
}

void TFormPreferences::btnPobierzFirmwareDeviceClick() {
    bool upgraded = false;
    withUpdateContext([&upgraded](UpdateContext& c) { upgraded = ::btnPobierzFirmwareDeviceClick(c); });
    // After a firmware upgrade the dialog is accepted and closes.
    if (upgraded) accept();
}

void TFormPreferences::hideEvent(QHideEvent* event) {
    // A hide the window system makes (minimising) is no closing.
    if (!event->spontaneous()) clearPasswords();
    QDialog::hideEvent(event);
}

// Called when the dialog is created, after a password change attempt and when the dialog is hidden
// by the program.
void TFormPreferences::clearPasswords() {
    for (QLineEdit* e : {ePassAct, ePAssNew, ePassRetype})
        e->clear();
}
