// The status panel's refresh and the renaming of the connected display, against the emulator.
#include "tests/displaylink/DisplayFixture.h"

#include "displaylink/core/Connection.h"
#include "displaylink/core/StatusRefresh.h"

namespace {

// Fixture that wires each AutoRefreshView callback to a plain field, so a test can choose whether
// the panel counts as shown and can then read what the refresh displayed, whether it stopped the
// timer and how often it reported stopping.
class StatusPanel : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        state.LEDOnline = true;
        view.panelShown = [this] { return panelShown; };
        // Clearing running is all that stopping the timer does here; because tick checks running,
        // every later tick is a no-op, as with a timer that has stopped.
        view.stopTimer = [this] { running = false; };
        // Each refresh that reaches the display appends one reading, so the size of readings
        // counts the refreshes that succeeded.
        view.show = [this](const StatusReading& r) { readings.push_back(r); };
        // Counted apart from stopTimer: a hidden panel stops the timer with stops left at 0, while
        // an offline link stops it with stops at 1.
        view.stopped = [this] { ++stops; };
    }

    // A timer event, as the timer gives them: only while it runs.
    void tick() {
        // Passes the fixture's fixed computerTime and the C locale, so any fallback to the
        // computer's clock produces predictable text.
        if (running)
            TimerAutoRefreshTimer(
                state, *commands, q, view, [this] { return computerTime; }, QLocale::c());
    }

    AutoRefreshView view;
    bool panelShown = true;
    bool running = true;
    int stops = 0;
    std::vector<StatusReading> readings;
    // Chosen to differ from every emulator clock used below, so a test can tell which source the
    // shown time came from.
    QDateTime computerTime{QDate(2030, 1, 2), QTime(3, 4, 5)};
};

// The date is the program's language's, not the system's: a C locale would write "14 May 2026".
TEST_F(StatusPanel, TheDateIsWrittenInTheProgramsLanguage) {
    emu.update([](emu::ControllerState& s) {
        s.date = QDate(2026, 5, 14);
        s.time = QTime(12, 30, 15);
    });
    // The previous default locale is restored before the assertions run, so a failing assertion
    // cannot leave the C locale set for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    state.Language = Polski;
    // This overload is given no locale, so the Polish format can only come from state.Language,
    // since the default locale is C. For example, 14 May 2026 12:30:15 becomes "14.05.2026
    // 12:30:15".
    TimerAutoRefreshTimer(state, *commands, q, view);
    QLocale::setDefault(saved);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings.back().dateTime, QStringLiteral("14.05.2026 12:30:15"));
}

TEST_F(StatusPanel, ShowsWhatTheDisplayPlaysItsClockAndItsSensors) {
    emu.update([](emu::ControllerState& s) {
        // The trailing byte after the name is expected to be stripped: "004.PRG\x01" is shown as
        // "004.PRG".
        s.program = "004.PRG\x01";
        s.position = "17";
        s.temperature = "21";
        s.light = "55";
        s.date = QDate(2026, 5, 14);
        s.time = QTime(12, 30, 15);
    });
    // Two ticks give two readings while running stays true, so a successful refresh keeps the
    // timer going.
    tick();
    tick();
    ASSERT_EQ(readings.size(), 2u);
    const StatusReading& r = readings.back();
    EXPECT_EQ(r.program, QStringLiteral("004.PRG"));
    EXPECT_EQ(r.position, QStringLiteral("17"));
    // Temperature and light are combined into one field: "21" and "55" give "21(C), 55 %".
    EXPECT_EQ(r.tempLight, QStringLiteral("21(C), 55 %"));
    EXPECT_TRUE(r.dateTime.contains(QStringLiteral("12:30:15"))) << r.dateTime.toStdString();
    // "03:04:05" is computerTime, so its absence shows that the time came from the display's
    // clock.
    EXPECT_FALSE(r.dateTime.contains(QStringLiteral("03:04:05")));
    EXPECT_TRUE(running);
    EXPECT_TRUE(q.asked().empty());

    // A clock that cannot be read gives the computer's time; the refresh goes on.
    emu.injectFault("timedate", emu::Fault::status("ERROR"));
    // Unlike a failed status or gettemplight read, a failed clock read neither stops the timer nor
    // asks anything; the time is formatted from computerTime by statusDateTimeText.
    tick();
    EXPECT_EQ(readings.back().dateTime, statusDateTimeText(computerTime, QLocale::c()));
    EXPECT_TRUE(running);
}

TEST_F(StatusPanel, TheFirstFailedReadStopsItWithOneMessage) {
    // Each read is made to fail in turn; the shared fixture fields are reset at the start of each
    // pass, and the faults are cleared at its end, so each pass starts with a healthy emulator.
    for (const char* failing : {"status", "gettemplight"}) {
        SCOPED_TRACE(failing);
        q.clear();
        running = true;
        stops = 0;
        emu.injectFault(failing, emu::Fault::status("ERROR"), -1);
        // Only one answer is queued although there are three ticks: the first failure clears
        // running, so the later ticks never reach the display.
        q.answerMessage(ask::Ok);
        tick();
        tick();
        tick();
        EXPECT_FALSE(running);
        EXPECT_EQ(stops, 1);
        ASSERT_EQ(q.asked().size(), 1u);
        // Either failing read produces the same message, 703.
        EXPECT_EQ(q.asked()[0].text, text(703));
        emu.clearFaults();
    }

    // The display switched off.
    q.clear();
    running = true;
    // ASSERT because the rest of this block only means something if the emulator really refuses
    // connections.
    ASSERT_TRUE(emu.setRefusing(true));
    q.answerMessage(ask::Ok);
    tick();
    tick();
    // A refused connection also produces a single message and stops the timer.
    EXPECT_EQ(q.asked().size(), 1u);
    EXPECT_FALSE(running);
}

TEST_F(StatusPanel, AHiddenPanelOrALostConnectionOnlyStopsTheTimer) {
    // A hidden panel stops the timer without calling stopped, so stops stays at 0.
    panelShown = false;
    tick();
    EXPECT_FALSE(running);
    EXPECT_EQ(stops, 0);

    running = true;
    panelShown = true;
    // With the link offline, the refresh stops and calls stopped before any traffic: no request,
    // no question and no reading.
    state.LEDOnline = false;
    tick();
    EXPECT_FALSE(running);
    EXPECT_EQ(stops, 1); // the box unticked, silently
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(q.asked().empty());
    EXPECT_TRUE(readings.empty());
}

// Fixture whose dimensions, version and CPU appear in the rename dialog's expanded text, and whose
// Host fills in the dialog's input.
class RenameDisplay : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        state.LEDOnline = true;
        state.LedX = 160;
        state.LedY = 16;
        state.VersionLed = 104;
        state.CPU_LED = QStringLiteral("ARM");
        led.Host = QStringLiteral("Hall1");
    }
    tLedSkan led;
};

TEST_F(RenameDisplay, RefusesShortNamesAndForeignCharactersUntilAGoodOne) {
    // znaki is the permitted-character string that the dialog footer and the character-error
    // message both quote.
    const QString allowed = QString::fromLatin1(znaki);
    // Answers are used in order, one input followed by one message per attempt. "Hal4" gets 701,
    // and "Hall 2" and "Hall2." get 702 because of the space and the dot. "Lobby_2-b", with
    // underscore and hyphen, is accepted and followed by 696.
    q.answerInput(QStringLiteral("Hal4"));
    q.answerMessage(ask::Ok); // 701
    q.answerInput(QStringLiteral("Hall 2"));
    q.answerMessage(ask::Ok); // 702
    q.answerInput(QStringLiteral("Hall2."));
    q.answerMessage(ask::Ok); // 702
    q.answerInput(QStringLiteral("Lobby_2-b"));
    q.answerMessage(ask::Ok); // 696
    // The accepted name is returned, stored in led.Host and sent in exactly one request.
    EXPECT_EQ(lNazwaHostaClick(state, led, q, *commands), QStringLiteral("Lobby_2-b"));
    EXPECT_EQ(led.Host, QStringLiteral("Lobby_2-b"));
    EXPECT_EQ(emu.state().hostName, "Lobby_2-b");
    ASSERT_EQ(emu.requests().size(), 1u);
    EXPECT_EQ(emu.requests()[0].target, "/ask.cgi?sethostname=Lobby_2-b");

    const auto& a = q.asked();
    // Eight entries: four input dialogs at the even indices, each followed by its message at the
    // next odd index.
    ASSERT_EQ(a.size(), 8u);
    const ask::TaskDialog& d = a[0].task;
    EXPECT_EQ(d.name, QStringLiteral("dialogEditUser"));
    EXPECT_EQ(d.title, text(699));
    EXPECT_EQ(d.inputText, QStringLiteral("Hall1"));
    EXPECT_TRUE(d.content.isEmpty());
    ASSERT_EQ(d.buttons.size(), 2u);
    EXPECT_EQ(d.buttons[0].caption, text(683));
    EXPECT_EQ(d.buttons[1].caption, text(698));
    EXPECT_EQ(d.footer, text(700) + allowed);
    EXPECT_EQ(d.expandedText, text(651) + QStringLiteral(" VUR OZ20 2A1R1E\r\n") + text(622) +
                                  QStringLiteral(" 160x16 ") + text(623) + QStringLiteral("\r\n") + text(624) +
                                  QStringLiteral(" 1.04\r\n") + text(625) + QStringLiteral(" ARM\r\n"));
    EXPECT_EQ(a[1].text, text(701));
    // After a rejection, the dialog is filled with the rejected name rather than the original
    // Host.
    EXPECT_EQ(a[2].task.inputText, QStringLiteral("Hal4")); // shown again for correcting
    EXPECT_EQ(a[3].text, text(702) + QStringLiteral("\r\n") + allowed);
    EXPECT_EQ(a[5].text, text(702) + QStringLiteral("\r\n") + allowed);
    EXPECT_EQ(a[7].text, text(696));
}

TEST_F(RenameDisplay, CancelledRefusedOrNotConnectedChangesNothing) {
    // A cancelled input (nullopt) returns false and sends nothing.
    q.answerInput(std::nullopt);
    EXPECT_FALSE(lNazwaHostaClick(state, led, q, *commands));
    EXPECT_TRUE(emu.requests().empty());

    q.clear();
    // The send fails and the 695 question is answered No, so there is no retry and Host keeps
    // "Hall1".
    emu.injectFault("sethostname", emu::Fault::status("ERROR"));
    q.answerInput(QStringLiteral("Lobby"));
    q.answerMessage(ask::No); // 695: do not retry
    EXPECT_FALSE(lNazwaHostaClick(state, led, q, *commands));
    EXPECT_EQ(q.asked().back().text, text(695));
    EXPECT_EQ(led.Host, QStringLiteral("Hall1"));

    q.clear();
    state.LEDOnline = false;
    // When offline, the function returns false without showing any dialog.
    EXPECT_FALSE(lNazwaHostaClick(state, led, q, *commands));
    EXPECT_TRUE(q.asked().empty());
}

// Runs without the fixture or emulator; only the scripted questions and the two hooks are
// involved.
TEST(DisplayPanelCommands, AddressLabelAndHardwareManagerNeedAConnection) {
    MainState st;
    ScriptedQuestions q;
    DisplayLinkHooks hooks;
    std::vector<SettingsPage> pages;
    int managers = 0;
    hooks.openSettings = [&](SettingsPage p) { pages.push_back(p); };
    hooks.openHardwareManager = [&] { ++managers; };

    lNumerIPClick(st, q, hooks);
    q.answerMessage(ask::Ok);
    btnHardwareManagerClick(st, q, hooks);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, QStringLiteral("For first You must connect to LED."));

    st.LEDOnline = true;
    q.clear();
    // Online, the first lNumerIPClick is answered No and opens nothing, and the second is answered
    // Yes and opens the Ethernet page. The hardware manager then opens without consuming an
    // answer. The question asked is text 726.
    q.answerMessage(ask::No);
    q.answerMessage(ask::Yes);
    lNumerIPClick(st, q, hooks);
    lNumerIPClick(st, q, hooks);
    btnHardwareManagerClick(st, q, hooks);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(726));
    EXPECT_EQ(pages, std::vector<SettingsPage>{SettingsPage::PageEthernet});
    EXPECT_EQ(managers, 1);
}

} // namespace

namespace {

// A display that let a request run out of time is not asked again every three seconds; the
// operator's next request (here a command) lets the refresh ask again.
TEST_F(StatusPanel, ADisplayThatTimedOutIsLeftAloneUntilTheOperatorActs) {
    // A second command object from make; its LED_ON sets state.LinkTimedOut, the flag the refresh
    // reads.
    auto slow = make(200);
    // With no reply, LED_ON times out; the retry question is declined, so the command fails and
    // leaves LinkTimedOut set.
    emu.injectFault("ledon", emu::Fault::of(emu::Fault::Kind::NoReply));
    q.answerMessage(ask::No); // the retry question of the command
    EXPECT_FALSE(slow->LED_ON());
    EXPECT_TRUE(state.LinkTimedOut);

    // Cleared so that the next checks see only traffic from the refresh.
    emu.clearRequests();
    // With LinkTimedOut set, the refresh stops as if offline: stopped is called once, with no
    // request, no reading and no further question.
    tick();
    EXPECT_FALSE(running);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(readings.empty());
    EXPECT_EQ(q.asked().size(), 1u); // no message of its own

    // A successful command clears LinkTimedOut, and a restarted timer then refreshes again.
    EXPECT_TRUE(commands->LED_ON());
    EXPECT_FALSE(state.LinkTimedOut);
    running = true;
    tick();
    EXPECT_EQ(readings.size(), 1u);
}

} // namespace
