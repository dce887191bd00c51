// The display settings dialog's window against the emulated display: what opening and page
// changes read, the buttons' steps, the unread rule on the send buttons, and what each page
// shows.
#include "tests/displaylink/DisplayFixture.h"
#include "Languages/ui/TextBinding.h"

#include "base/core/SecretStore.h"
#include "calendar/core/Cities.h"
#include "displaylink/ui/StepButton.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "displaylink/ui/TFormPreferences.h"
#include "tools/updateserver/UpdateServerEmulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

namespace {

class PreferencesDialog : public DisplayFixture {
protected:
    // Runs once for the whole suite. The cities must be imported before any dialog is built,
    // because the sun section's country box is filled from them: the last test expects CitiesCount
    // entries, with Warszawa at index 260.
    static void SetUpTestSuite() {
        DisplayFixture::SetUpTestSuite();
        ImportCities(); // as the main window does at start
    }
    void SetUp() override {
        DisplayFixture::SetUp();
        // If the base setup failed, there is no display to talk to, so the rest of the setup is
        // skipped.
        if (HasFatalFailure()) return;
        state.LEDOnline = true;
        // The service page shows this as the device version: 105 is displayed as "1.05".
        state.VersionLed = 105;
        TFormPreferences::Services s;
        // The password check waits a little for the controller to take the new password.
        s.timings = [] {
            // The wait function really sleeps, so the password check's waits take real time. The
            // dialog's own pauses are stubbed out as no-ops below.
            return CommandTimings{HttpTimeouts{2000, 5000}, 100, 5, 20, [](int ms) { QThread::msleep(ms); }};
        };
        // Records every address the dialog tries to open. It answers with browser, so a test can
        // set browser to false to make opening fail.
        s.openWebPage = [this](const QString& a) {
            opened << a;
            return browser;
        };
        s.pause = [](int) {};
        form = std::make_unique<TFormPreferences>(state, link, q, secrets, s);
        // Captions come from the text table only after this binding; the caption test relies on
        // it.
        binding::bindTexts(*form);
    }

    // Opens the dialog on page and runs act once it stands and its page was read; act closes it
    // unless it says otherwise.
    void open(SettingsPage page, std::function<void()> act = {}) {
        // The two nested zero-delay timers put act one event-loop round later than a single timer
        // would. Events that showing the page queued, such as its read, are handled first. The
        // reject runs only if the dialog is still visible, because act may have closed it already,
        // as the network send does. The checks after open rely on ShowOn running the dialog until
        // that close.
        QTimer::singleShot(0, form.get(), [this, act] {
            QTimer::singleShot(0, form.get(), [this, act] {
                if (act) act();
                if (form->isVisible()) form->reject();
            });
        });
        form->ShowOn(page);
    }
    std::vector<QByteArray> asks() const {
        // Collects the query part of each /ask.cgi? target, in request order. "/ask.cgi?" is 9
        // characters long, so "/ask.cgi?getlight=0" plus a trailing NUL gives "getlight=0".
        std::vector<QByteArray> out;
        for (QByteArray t : targets())
            if (t.startsWith("/ask.cgi?")) {
                if (t.endsWith('\0')) t.chop(1);
                out.push_back(t.mid(9));
            }
        return out;
    }

    // The module the form reads from and writes to. Tests change link.prefs directly and read it
    // back.
    DisplayLinkModule link;
    SessionSecretStore secrets;
    std::unique_ptr<TFormPreferences> form;
    // Addresses passed to openWebPage, in order.
    QStringList opened;
    // What the stubbed openWebPage reports. False makes the dialog show its can't-open message.
    bool browser = true;
};

using V = std::vector<QByteArray>;

TEST_F(PreferencesDialog, EveryOpeningReadsTheShownPageAndEveryPageChangeItsOwn) {
    // Each opening must read the value again: 33 and then 44 show up as "33%" and "44%", and there
    // are two getlight asks.
    emu.update([](auto& s) { s.lightMin = 33; });
    open(SettingsPage::PageJasnosc);
    EXPECT_EQ(form->labMinLight->text(), QStringLiteral("33%"));
    emu.update([](auto& s) { s.lightMin = 44; });
    open(SettingsPage::PageJasnosc);
    EXPECT_EQ(form->labMinLight->text(), QStringLiteral("44%"));
    EXPECT_EQ(asks(), (V{"getlight=0", "getlight=0"}));

    // Only this third opening's asks are counted from here on.
    emu.clearRequests();
    open(SettingsPage::PageJasnosc, [this] {
        form->TabPager->setCurrentIndex(int(SettingsPage::PageZegar));
        // Choosing the clock page reads timedate and then getwancki, as ReadClock does. The
        // service page adds no ask, so the list ends at getwancki.
        form->TabPager->setCurrentIndex(int(SettingsPage::PageZegar)); // the same page: nothing
        form->TabPager->setCurrentIndex(int(SettingsPage::PageObsluga));
    });
    EXPECT_EQ(asks(), (V{"getlight=0", "timedate=0", "getwancki=0"}));
    // The month is padded to two digits and the hour is shown as it stands.
    EXPECT_EQ(form->labClkYear->text(), QStringLiteral("2026"));
    EXPECT_EQ(form->labClkMonth->text(), QStringLiteral("05"));
    EXPECT_EQ(form->labClkHour->text(), QStringLiteral("12"));
    // No message was shown on any of these reads.
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(PreferencesDialog, StepButtonsMoveTheValuesShown) {
    // Without an opening, the minimum brightness starts at 10. One click adds 1, giving "11%". A
    // double-click signal then adds the big step of 10, giving "21%".
    form->btnMinLightUp->click();
    EXPECT_EQ(form->labMinLight->text(), QStringLiteral("11%"));
    emit form->btnMinLightUp->doubleClicked();
    EXPECT_EQ(form->labMinLight->text(), QStringLiteral("21%"));
    // The maximum stays at 100%: the big step does not go past the top.
    emit form->btnMaxLightUp->doubleClicked();
    EXPECT_EQ(form->labMaxLight->text(), QStringLiteral("100%"));

    // The hours wrap around: 23 up gives 0, and 0 down gives 23.
    link.prefs.Inf.WorkOFF = 23;
    form->btnWorkUpOFF->click();
    EXPECT_EQ(form->labWorkOFF->text(), QStringLiteral("0"));
    link.prefs.Inf.WorkOn = 0;
    form->btnWorkOnDown->click();
    EXPECT_EQ(form->labWorkON->text(), QStringLiteral("23"));

    // 2016-02-29 plus one year gives 2017, which has no 29 February, so the day drops to 28.
    setClock(link.prefs.Inf, QDateTime(QDate(2016, 2, 29), QTime(22, 55, 0)));
    form->btnClkYearUp->click();
    EXPECT_EQ(form->labClkYear->text(), QStringLiteral("2017"));
    EXPECT_EQ(form->labClkDay->text(), QStringLiteral("28"));
    // From 22 the hour's big step lands on 0. The hour is shown unpadded, while the minute from 55
    // is shown as "00".
    emit form->btnClkHourUp->doubleClicked();
    EXPECT_EQ(form->labClkHour->text(), QStringLiteral("0"));
    emit form->btnClkMinUp->doubleClicked();
    EXPECT_EQ(form->labClkMin->text(), QStringLiteral("00"));
    // Seconds wrap from 0 down to 59. The correction goes below zero without wrapping.
    form->btnClkDownSec->click();
    EXPECT_EQ(form->labClkSec->text(), QStringLiteral("59"));
    form->btnKorekcjaDown->click();
    EXPECT_EQ(form->labelKorekcja->text(), QStringLiteral("-1"));
}

void doubleClick(QWidget* w) {
    // Sends the same sequence of four events that a real double-click produces. Release events
    // carry no held button; the other events carry the left one. Both the local and global
    // positions are the widget's centre.
    const QPoint at = w->rect().center();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

TEST_F(PreferencesDialog, ADoubleClickIsOneClickAndOneBigStepOrTwoClicks) {
    link.prefs.Inf.LightMax = 50;
    // From 50, the first press and release count as a click of one step, giving 49. The
    // double-click event then takes the big step of 10, giving 39.
    doubleClick(form->btnMaxLightDown);
    EXPECT_EQ(link.prefs.Inf.LightMax, 39);
    // The hours have no big step: two quick clicks are two steps.
    link.prefs.Inf.WorkOn = 6;
    doubleClick(form->btnWorkOnUp);
    EXPECT_EQ(link.prefs.Inf.WorkOn, 8);
}

TEST_F(PreferencesDialog, AnUnreadPageCannotBeSentUntilEachValueIsSet) {
    // The read fails with NotFound. The retry question (text 641) is answered No, so the page
    // stays unread.
    emu.injectFault("getlight", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 641
    open(SettingsPage::PageJasnosc, [this] {
        EXPECT_FALSE(form->btnWyslijLight->isEnabled());
        // Note 2 belongs to the brightness page. It shows text 1263 while the page is unread.
        EXPECT_TRUE(form->unreadNotes[2]->isVisibleTo(form.get()));
        EXPECT_EQ(form->unreadNotes[2]->text(), text(1263));
        form->btnMinLightDown->click();
        // Editing only the minimum is not enough: both brightness values must be set before the
        // send button enables.
        EXPECT_FALSE(form->btnWyslijLight->isEnabled());
        form->btnMaxLightDown->click();
        EXPECT_TRUE(form->btnWyslijLight->isEnabled());
        EXPECT_FALSE(form->unreadNotes[2]->isVisibleTo(form.get()));
    });
    // A read that passes enables it as well.
    emu.injectFault("getlight", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No);
    open(SettingsPage::PageJasnosc, [this] {
        EXPECT_FALSE(form->btnWyslijLight->isEnabled());
        form->btnPobierzLight->click();
        EXPECT_TRUE(form->btnWyslijLight->isEnabled());
    });
}

TEST_F(PreferencesDialog, WorkPageSendsWhatItShows) {
    // The hours start at 6 and 22, so one click each gives 7 and 21.
    open(SettingsPage::PagePraca, [this] {
        form->btnWorkOnUp->click(); // 7
        form->btnWorkDownOFF->click(); // 21
        q.answerMessage(ask::Ok);
        form->btnWyslijWork->click();
        // Ticking the continuous-work box hides the hour controls. The next send then sends 0 and
        // 0 and reports text 104 instead of 106.
        form->cbWorkTyp->click();
        EXPECT_FALSE(form->labWorkON->isVisibleTo(form.get()));
        EXPECT_FALSE(form->btnWorkOnUp->isVisibleTo(form.get()));
        q.answerMessage(ask::Ok);
        form->btnWyslijWork->click();
    });
    // gettim comes from the opening's read. Each send then sends the on hour before the off hour.
    EXPECT_EQ(asks(), (V{"gettim=0", "settimon=7", "settimoff=21", "settimon=0", "settimoff=0"}));
    EXPECT_EQ(q.asked()[0].text, text(106));
    EXPECT_EQ(q.asked()[1].text, text(104));
}

TEST_F(PreferencesDialog, NetworkPageShowsTheNumbersOnlyForManualAddressing) {
    open(SettingsPage::PageEthernet, [this] {
        // The emulator starts with manual addressing. That is why the number panel shows, with its
        // first address part 127 and last DNS part 53.
        EXPECT_TRUE(form->rbManual->isChecked());
        EXPECT_TRUE(form->numbersPanel->isVisibleTo(form.get()));
        EXPECT_EQ(form->eIP[0]->value(), 127);
        EXPECT_EQ(form->eDNS[3]->value(), 53);
        EXPECT_EQ(form->labelMAC->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        // A spin box edit goes straight into link.prefs, with no send needed.
        form->eIP[3]->setValue(9);
        EXPECT_EQ(link.prefs.Inf.IP[3], 9);
        form->rbDHCP->click();
        EXPECT_TRUE(link.prefs.Inf.DHCP);
        EXPECT_FALSE(form->numbersPanel->isVisibleTo(form.get()));
        // Yes answers the restart question (128), and Ok answers the report (130). The display's
        // restart clears LEDOnline, which the check after open confirms.
        q.answerMessage(ask::Yes); // 128
        q.answerMessage(ask::Ok);  // 130
        form->btnWyslijEthernet->click();
        EXPECT_FALSE(form->isVisible()); // the display restarts: the dialog closes
    });
    EXPECT_EQ(asks().back(), "dhcp=on");
    EXPECT_FALSE(state.LEDOnline);
}

TEST_F(PreferencesDialog, StoredTextsGridReadsEditsAndSaves) {
    emu.update([](auto& s) { s.texts[1] = "Witamy"; });
    // Saving stays disabled until the texts have been read at least once.
    EXPECT_FALSE(form->btnZapiszTeksty->isEnabled());
    q.answerMessage(ask::Ok);
    form->btnPobierzTeksty->click();
    EXPECT_EQ(q.asked().back().text, text(119));
    EXPECT_EQ(form->sgText->item(1, 1)->text(), QStringLiteral("Witamy"));
    // Row 1 holds the display's text 1, and column 0 numbers rows from 1, so it shows "2".
    EXPECT_EQ(form->sgText->item(1, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(form->sgText->horizontalHeaderItem(1)->text(), text(118));
    EXPECT_TRUE(form->btnZapiszTeksty->isEnabled());
    form->sgText->item(9, 1)->setText(QStringLiteral("Do zobaczenia"));
    q.answerMessage(ask::Ok);
    form->btnZapiszTeksty->click();
    EXPECT_EQ(emu.state().texts[9], "Do zobaczenia");
    // The report places the count of saved texts between texts 122 and 123. Here one text changed,
    // so the count is 1.
    EXPECT_EQ(q.asked().back().text, text(122) + QStringLiteral(" 1 ") + text(123));

    // Another display connected since: the grid does not show this one's texts as its own.
    ++link.connectionSerial;
    open(SettingsPage::PageObsluga);
    EXPECT_TRUE(form->sgText->item(1, 1)->text().isEmpty());
    EXPECT_FALSE(form->btnZapiszTeksty->isEnabled());
}

TEST_F(PreferencesDialog, ServicePageShowsTheVersionsAndEmptiesThePasswordFields) {
    open(SettingsPage::PageObsluga, [this] {
        // The software version comes out as "1.04", and the device version comes from VersionLed
        // set in SetUp.
        EXPECT_EQ(form->labelSoftVersion->text(), QStringLiteral("1.04"));
        EXPECT_EQ(form->labelDeviceVersion->text(), QStringLiteral("1.05"));
        // Both download buttons stay hidden until a version check finds something newer.
        EXPECT_FALSE(form->btnPobierzFirmwareDevice->isVisibleTo(form.get()));
        EXPECT_FALSE(form->btnPobierzSoftwarePelorit->isVisibleTo(form.get()));
        form->ePassAct->setText(QStringLiteral("x"));
        form->ePAssNew->setText(QStringLiteral("abc"));
        // "abd" does not match the new password, so nothing is sent and the fields are kept.
        form->ePassRetype->setText(QStringLiteral("abd"));
        q.answerMessage(ask::Ok);
        form->btnUstawHaslo->click();
        EXPECT_EQ(form->ePAssNew->text(), QStringLiteral("abc")); // a mismatch keeps them
        form->ePassRetype->setText(QStringLiteral("abc"));
        q.answerMessage(ask::Ok);
        // The current password is wrong (message 126): the fields are still kept.
        form->btnUstawHaslo->click(); // 126: the current one is wrong
        EXPECT_EQ(form->ePassAct->text(), QStringLiteral("x"));
        form->ePassAct->setText(QString::fromLatin1(kPassword));
        q.answerMessage(ask::Ok);
        form->btnUstawHaslo->click();
        // With the right current password the change goes through and the fields are emptied.
        EXPECT_TRUE(form->ePassAct->text().isEmpty());
        EXPECT_TRUE(form->ePAssNew->text().isEmpty());
    });
    // repeat=0 is the only ask.cgi request of the whole opening. The first test shows this page's
    // opening sends none.
    EXPECT_EQ(asks(), (V{"repeat=0"}));
    EXPECT_EQ(q.asked().back().text, text(644));
    EXPECT_EQ(state.Password, QStringLiteral("abc"));
}

// Typed passwords never wait in the dialog for its next opening, however it was left; a
// language switch in between brings none back either.
TEST_F(PreferencesDialog, TypedPasswordsGoWhenTheDialogCloses) {
    // Three ways of leaving the dialog, each paired with its name for failure messages.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Escape",
         [this] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(form.get(), &esc);
         }},
        {"close button", [this] { form->close(); }},
        {"accept", [this] { form->accept(); }}};
    for (const auto& [way, leave] : ways) {
        // The init-capture copies leave because a structured binding cannot be captured directly
        // before C++20.
        open(SettingsPage::PageObsluga, [this, leave = leave] {
            form->ePassAct->setText(QStringLiteral("stare"));
            form->ePAssNew->setText(QStringLiteral("nowe"));
            form->ePassRetype->setText(QStringLiteral("nowe"));
            leave();
        });
        EXPECT_FALSE(form->isVisible()) << way;
        // Rebinding and retranslating the captions, as a language switch does, must not refill the
        // emptied fields.
        binding::bindTexts(*form);
        form->retranslate();
        for (QLineEdit* e : {form->ePassAct, form->ePAssNew, form->ePassRetype})
            EXPECT_TRUE(e->text().isEmpty()) << way << " " << e->objectName().toStdString();
        open(SettingsPage::PageObsluga, [this, way = way] {
            EXPECT_TRUE(form->ePassAct->text().isEmpty()) << way;
            EXPECT_TRUE(form->ePAssNew->text().isEmpty()) << way;
        });
    }
}

TEST_F(PreferencesDialog, TheHiddenSunSectionHasItsCitiesZonesAndTable) {
    // The sun section is built even though it is hidden, so its contents can be checked directly.
    EXPECT_FALSE(form->sunSection->isVisibleTo(form.get()));
    EXPECT_FALSE(form->rbWschod->isVisibleTo(form.get()));
    EXPECT_EQ(form->cbKraj->count(), CitiesCount);
    EXPECT_EQ(form->cbKraj->itemText(260), QStringLiteral("Polska - Warszawa"));
    EXPECT_EQ(form->cbUTC->currentText(), QStringLiteral("UTC +1"));
    // One table row for each day of a leap year.
    EXPECT_EQ(form->sg->rowCount(), 366);
    EXPECT_EQ(form->sg->horizontalHeaderItem(2)->text(), text(111));
    // Index 24 of the UTC box is taken as an offset of 0.
    form->cbUTC->setCurrentIndex(24);
    EXPECT_EQ(link.prefs.Inf.UTC, 0);
    // Choosing dawn changes the heading of column 3 to text 115.
    form->rbBrzask->setChecked(true);
    EXPECT_EQ(form->sg->horizontalHeaderItem(3)->text(), text(115));

    form->labelUTCClick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://")));
    // With opening refused, the same click shows text 127 instead of opening a page.
    browser = false;
    q.answerMessage(ask::Ok);
    form->labelUTCClick();
    EXPECT_EQ(q.asked().back().text, text(127));
}

TEST_F(PreferencesDialog, CaptionsComeFromTheTextTable) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - Ustawienia"));
    EXPECT_EQ(form->TabPager->tabText(0), text(815));
    EXPECT_EQ(form->TabPager->tabText(4), text(861));
    EXPECT_EQ(form->btnWyslijEthernet->text(), text(946));
    // Text 1115 has its CRLF line ends turned into plain LF on the label.
    EXPECT_EQ(form->labKorSek->text(), text(1115).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_NE(form->labelClkWlacz->text(), form->labelCLKWylacz->text());
    EXPECT_EQ(form->rbManual->text(), QString::fromUtf8("Wprowadź  numery ręcznie"));
    EXPECT_EQ(form->btnPobierzFirmwareDevice->text(), QStringLiteral("Nowe"));
    EXPECT_EQ(form->labelSoft->text(), QString::fromUtf8("Obsługi:"));
    EXPECT_EQ(form->label1->text(), QStringLiteral("Nowe:"));
}

TEST_F(PreferencesDialog, SoftwareGroupChecksAndUpgrades) {
    // A local update server. The dialog is pointed at its address and port through link.updates.
    upd::UpdateServerEmulator server;
    ASSERT_TRUE(server.start());
    link.updates.host = server.address();
    link.updates.port = server.port();
    // The firmware (106) is newer than the device's 105, and the software is equal to the one
    // running. So only the device download button should appear.
    server.setVersions(106, kSoftwareVersion);
    server.setImages(upd::madeUpImage(110000));
    bool closed = false;
    open(SettingsPage::PageObsluga, [&] {
        EXPECT_TRUE(form->btnTestNewSoftware->isEnabled());
        form->btnTestNewSoftware->click();
        EXPECT_TRUE(form->btnPobierzFirmwareDevice->isVisibleTo(form.get()));
        EXPECT_FALSE(form->btnPobierzSoftwarePelorit->isVisibleTo(form.get()));
        // Yes starts the upgrade (1109), and Ok answers its report (1110). The upgrade closes the
        // dialog, so closed is read inside act, while the form still exists as it was.
        q.answerMessage(ask::Yes); // 1109
        q.answerMessage(ask::Ok);  // 1110
        form->btnPobierzFirmwareDevice->click();
        closed = !form->isVisible();
        EXPECT_EQ(form->ProgressBar->value(), 0);
    });
    EXPECT_TRUE(closed);
    // The emulated display counted one upgrade, and the restart cleared LEDOnline.
    EXPECT_EQ(emu.state().upgrades, 1);
    EXPECT_FALSE(state.LEDOnline);

    // The buttons are hidden again when the page is shown again.
    state.LEDOnline = true;
    open(SettingsPage::PageObsluga, [&] {
        EXPECT_FALSE(form->btnPobierzFirmwareDevice->isVisibleTo(form.get()));
        // Now the firmware (104) is older than the device's 105, and the software (105) is newer
        // than 104. So only the software button appears, and clicking it opens the update web
        // page.
        server.setVersions(104, 105);
        q.answerMessage(ask::Ok);
        form->btnTestNewSoftware->click();
        EXPECT_FALSE(form->btnPobierzFirmwareDevice->isVisibleTo(form.get()));
        EXPECT_TRUE(form->btnPobierzSoftwarePelorit->isVisibleTo(form.get()));
        form->btnPobierzSoftwarePelorit->click();
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/pelorit/update_pl.html")));
}

// An update server that trickles: the check stands behind the dialog's progress window, whose
// "Przerwij" ends it with nothing changed.
TEST_F(PreferencesDialog, TheVersionCheckWaitsBehindAProgressWindowThatCancels) {
    upd::UpdateServerEmulator server;
    ASSERT_TRUE(server.start());
    link.updates.host = server.address();
    link.updates.port = server.port();
    server.setVersions(106, kSoftwareVersion);
    // The firmware version file is served slowly, so the check is still waiting when the timer
    // fires.
    server.injectFault(kFirmwareVersionFile, upd::Fault::trickle(300));
    QString label, button;
    bool pressed = false;
    // This timer stands in for a person at the keyboard. It fires every 50 ms while the check
    // waits, and presses the progress window's cancel button once. The form is the timer's
    // context, so the slot runs on the GUI thread during the check's wait.
    QTimer operatorHand;
    operatorHand.setInterval(50);
    QObject::connect(&operatorHand, &QTimer::timeout, form.get(), [&] {
        auto* d = form->findChild<QProgressDialog*>(QStringLiteral("LongWorkDialog"));
        // pressed stops a second press. The window may also not exist or not be shown yet.
        if (pressed || !d || !d->isVisible()) return;
        label = d->labelText();
        auto* cancel = d->findChild<QPushButton*>();
        // A failed ASSERT inside the lambda only leaves the lambda. The checks after open then
        // fail on their own.
        ASSERT_TRUE(cancel);
        button = cancel->text();
        pressed = true;
        cancel->click();
    });
    open(SettingsPage::PageObsluga, [&] {
        operatorHand.start();
        // After the cancel, the check reports text 1396, meaning nothing was changed.
        q.answerMessage(ask::Ok); // nothing was changed
        form->btnTestNewSoftware->click();
        operatorHand.stop();
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(form->findChild<QProgressDialog*>(QStringLiteral("LongWorkDialog"))->isVisible());
        EXPECT_FALSE(form->btnPobierzFirmwareDevice->isVisibleTo(form.get()));
    });
    EXPECT_EQ(label, text(1461));
    EXPECT_EQ(button, text(1395));
    ASSERT_FALSE(q.asked().empty());
    EXPECT_EQ(q.asked().back().text, text(1396));
    // Only the slow first file was requested: cancelling stops the check before it asks for
    // anything else.
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
