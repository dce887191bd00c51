// The settings dialog's reads and sends against the emulated display: working hours, clock,
// brightness and network; each page's failures and the unread rule.
#include "tests/displaylink/DisplayFixture.h"

#include "base/core/SecretStore.h"
#include "displaylink/core/NetworkCheck.h"
#include "displaylink/core/PreferencesPages.h"
#include "project/core/Schedule.h"

#include <QThread>

#include <climits>

namespace {

// Runs the page functions directly through a PrefsContext, with no dialog. The tests check the
// asks sent, the values in link.prefs and the messages shown.
class PreferencesTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        if (HasFatalFailure()) return;
        state.LEDOnline = true;
        // The preferences are reset against kNow. After a failed read the pages show these
        // defaults: work hours 6 and 22, brightness 10 and 100.
        resetPreferences(link.prefs, kNow);
    }

    PrefsContext context() {
        // Pauses are recorded instead of slept. The computer's clock is fixed at kNow, so falling
        // back to it gives 2024-02-29 08:09:10.
        return PrefsContext{state, link, *commands, q, secrets, [this](int ms) { pauses.push_back(ms); }, {},
                            [] { return kNow; }};
    }
    template <class F> auto run(F f) {
        // A fresh context for each call. The result is passed back, for example SendEthernet's
        // bool.
        PrefsContext c = context();
        return f(c);
    }
    // The ask.cgi queries of the requests, without their NUL.
    std::vector<QByteArray> queries() const {
        std::vector<QByteArray> out;
        for (QByteArray t : targets()) {
            if (!t.startsWith("/ask.cgi?")) continue;
            // mid(9) skips "/ask.cgi?", so "/ask.cgi?gettim=0" gives "gettim=0".
            if (t.endsWith('\0')) t.chop(1);
            out.push_back(t.mid(9));
        }
        return out;
    }
    // Empty when no message was shown at all.
    QString lastText() const { return q.asked().empty() ? QString() : q.asked().back().text; }
    tInf& inf() { return link.prefs.Inf; }

    // A leap day, so date handling around 29 February is exercised.
    static inline const QDateTime kNow{QDate(2024, 2, 29), QTime(8, 9, 10)};
    DisplayLinkModule link;
    SessionSecretStore secrets;
};

using V = std::vector<QByteArray>;

// --- working hours ---

TEST_F(PreferencesTest, WorkHoursAreReadAndSent) {
    emu.update([](auto& s) { s.hourOn = 7, s.hourOff = 21; });
    run(ReadWork);
    EXPECT_EQ(inf().WorkOn, 7);
    EXPECT_EQ(inf().WorkOFF, 21);
    // Two different hours are read as timed work, not continuous work.
    EXPECT_FALSE(link.prefs.WorkTyp);
    EXPECT_TRUE(inf().WorkUse);

    inf().WorkOn = 5;
    inf().WorkOFF = 23;
    q.answerMessage(ask::Ok);
    run(SendWork);
    EXPECT_EQ(lastText(), text(106));
    EXPECT_EQ(emu.state().hourOn, 5);
    EXPECT_EQ(emu.state().hourOff, 23);
    // gettim is left over from the read. The send sends the on hour before the off hour.
    EXPECT_EQ(queries(), (V{"gettim=0", "settimon=5", "settimoff=23"}));
}

TEST_F(PreferencesTest, ContinuousWorkIsReadAsTheBoxWithSixAndTwentyTwoBehindIt) {
    emu.update([](auto& s) { s.hourOn = 0, s.hourOff = 0; });
    run(ReadWork);
    // 0 and 0 from the display mean continuous work. The box is ticked, and the hidden hours fall
    // back to 6 and 22.
    EXPECT_TRUE(link.prefs.WorkTyp);
    EXPECT_FALSE(inf().WorkUse);
    EXPECT_EQ(inf().WorkOn, 6);
    EXPECT_EQ(inf().WorkOFF, 22);

    // The box ticked sends continuous work, not the hours it hides.
    emu.update([](auto& s) { s.hourOn = 8, s.hourOff = 20; });
    q.answerMessage(ask::Ok);
    run(SendWork);
    EXPECT_EQ(lastText(), text(104));
    EXPECT_EQ(emu.state().hourOn, 0);
    EXPECT_EQ(emu.state().hourOff, 0);
}

TEST_F(PreferencesTest, EqualHoursOfferContinuousWork) {
    inf().WorkOn = inf().WorkOFF = 9;
    // Equal hours make the send ask question 103. Yes turns continuous work on and sends 0 and 0.
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    run(SendWork);
    EXPECT_EQ(q.asked()[0].text, text(103));
    EXPECT_TRUE(link.prefs.WorkTyp);
    EXPECT_EQ(queries(), (V{"settimon=0", "settimoff=0"}));

    // No: the two equal hours as they are.
    link.prefs.WorkTyp = false;
    inf().WorkOn = inf().WorkOFF = 9;
    // The requests and the questions are cleared so the No case is checked on its own.
    emu.clearRequests();
    q.clear();
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    run(SendWork);
    EXPECT_EQ(queries(), (V{"settimon=9", "settimoff=9"}));
    EXPECT_EQ(lastText(), text(106));
}

TEST_F(PreferencesTest, WorkSendStopsAtTheFirstRefusal) {
    emu.injectFault("settimon", emu::Fault::status("ERROR"));
    // The refused settimon stops the send, so settimoff is never sent. The value 6 comes from the
    // reset.
    q.answerMessage(ask::No); // 637: no retry
    q.answerMessage(ask::Ok);
    run(SendWork);
    EXPECT_EQ(q.asked()[0].text, text(637));
    EXPECT_EQ(lastText(), text(107));
    EXPECT_EQ(queries(), (V{"settimon=6"}));
}

TEST_F(PreferencesTest, AFailedReadLeavesThePageUnsendableUntilEachValueIsSet) {
    emu.injectFault("gettim", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 636
    run(ReadWork);
    // A failed read leaves the defaults in place and marks the page unread.
    EXPECT_EQ(inf().WorkOn, 6);
    EXPECT_EQ(inf().WorkOFF, 22);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PagePraca));
    // Both hours must be edited before the page can be sent: one of them is not enough.
    fieldEdited(link.prefs, PrefField::WorkOn);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PagePraca));
    fieldEdited(link.prefs, PrefField::WorkOff);
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PagePraca));

    // The box alone decides what continuous work sends.
    emu.injectFault("gettim", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No);
    run(ReadWork);
    // Ticking continuous work makes the page sendable without any hours.
    setWorkTyp(link.prefs, true);
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PagePraca));

    // A read that passes clears it; the other pages are untouched by this one.
    setWorkTyp(link.prefs, false);
    // No fault is injected here, so this read passes.
    run(ReadWork);
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PagePraca));
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageJasnosc));
}

// --- clock ---

TEST_F(PreferencesTest, ClockIsReadWithItsCorrection) {
    emu.update([](auto& s) {
        s.date = QDate(2025, 12, 31);
        s.time = QTime(23, 59, 58);
        s.wancki = -4;
    });
    run(ReadClock);
    EXPECT_EQ(inf().Year, 2025);
    EXPECT_EQ(inf().Month, 12);
    EXPECT_EQ(inf().Day, 31);
    EXPECT_EQ(inf().Hour, 23);
    EXPECT_EQ(inf().Min, 59);
    EXPECT_EQ(inf().Sec, 58);
    EXPECT_EQ(inf().Korekcja, -4);
    // A good read shows no message. The clock page reads timedate first and getwancki second.
    EXPECT_TRUE(q.asked().empty());
    EXPECT_EQ(queries(), (V{"timedate=0", "getwancki=0"}));
}

TEST_F(PreferencesTest, AFailedClockReadSaysSoAndShowsTheComputersClock) {
    // The clock read loses its connection, and the correction comes back as "fast", which is not a
    // number.
    emu.injectFault("timedate", emu::Fault::of(emu::Fault::Kind::Close));
    emu.injectFault("getwancki", emu::Fault::body("getwancki\r\nfast\r\n0\r\nOK\r\n"));
    q.answerMessage(ask::Ok);
    run(ReadClock);
    ASSERT_EQ(q.asked().size(), 1u);
    // Both failures go into one message. The first is texts 1255 and 1256. The second is text
    // 1433, naming the correction (text 1444), what came ("fast") and the range from INT_MIN to
    // INT_MAX (text 1446).
    EXPECT_EQ(lastText(),
              text(1255) + QStringLiteral("\r\n") + text(1256) + QStringLiteral("\r\n") +
                  text(1433).arg(text(1444), QStringLiteral("fast"), text(1446).arg(INT_MIN).arg(INT_MAX)));
    // The values fall back to the computer's clock at kNow, with a correction of 0, and the page
    // stays unsendable.
    EXPECT_EQ(inf().Year, 2024);
    EXPECT_EQ(inf().Day, 29);
    EXPECT_EQ(inf().Hour, 8);
    EXPECT_EQ(inf().Korekcja, 0);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PageZegar));

    // Taking the computer's clock sets the date and time, but the correction stays unknown.
    run(ClockFromSystem);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PageZegar));
    fieldEdited(link.prefs, PrefField::Korekcja);
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageZegar));
}

TEST_F(PreferencesTest, ClockSendReportsTheCorrectionToo) {
    setClock(inf(), QDateTime(QDate(2016, 3, 1), QTime(7, 5, 9)));
    inf().Korekcja = 3;
    q.answerMessage(ask::Ok);
    run(SendClock);
    // The order is: the correction first, then the time, then the date. The date line carries
    // dweek=1 for that date, which the emulator stores as the weekday.
    EXPECT_EQ(queries(), (V{"setwancki=3", "hours=7&mins=5&secs=9", "years=2016&months=3&days=1&dweek=1"}));
    // Text 1257 reports the correction that was sent.
    EXPECT_EQ(lastText(), text(108) + QStringLiteral("\r\n") + text(1257).arg(3));
    const auto s = emu.state();
    EXPECT_EQ(s.date, QDate(2016, 3, 1));
    EXPECT_EQ(s.time, QTime(7, 5, 9));
    EXPECT_EQ(s.weekday, 1);
    EXPECT_EQ(s.wancki, 3);
}

TEST_F(PreferencesTest, ClockSendFailuresAreEachReported) {
    // The value goes on to the display unchecked. The report then names it through text 1258.
    inf().Korekcja = 5000; // beyond what the controller takes
    emu.injectFault("hours", emu::Fault::status("ERROR"));
    q.answerMessage(ask::No); // 693
    q.answerMessage(ask::Ok);
    run(SendClock);
    EXPECT_EQ(q.asked()[0].text, text(693));
    EXPECT_EQ(lastText(), text(109) + QStringLiteral("\r\n") + text(1258).arg(5000));
    // The two requests are the correction and the refused time.
    EXPECT_EQ(queries().size(), 2u); // the date is not sent after a refused time
}

// --- brightness ---

TEST_F(PreferencesTest, BrightnessIsReadAndSentUnchecked) {
    emu.update([](auto& s) { s.lightMin = 30, s.lightMax = 70; });
    run(ReadLight);
    EXPECT_EQ(inf().LightMin, 30);
    EXPECT_EQ(inf().LightMax, 70);
    inf().LightMin = 80;
    // The send does not compare the two brightness values: 80 and 20 go out as they are.
    inf().LightMax = 20; // the minimum may exceed the maximum
    q.answerMessage(ask::Ok);
    run(SendLight);
    EXPECT_EQ(lastText(), text(116));
    EXPECT_EQ(emu.state().lightMin, 80);
    EXPECT_EQ(emu.state().lightMax, 20);

    // Refused maximum, with the retry (640) answered No: the report is text 117 instead of 116.
    emu.injectFault("setlightmax", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 640
    q.answerMessage(ask::Ok);
    run(SendLight);
    EXPECT_EQ(lastText(), text(117));

    // A BUSY status fails the read. The page falls back to 10 and 100 and stays unsendable.
    emu.injectFault("getlight", emu::Fault::status("BUSY"));
    q.answerMessage(ask::No); // 641
    run(ReadLight);
    EXPECT_EQ(inf().LightMin, 10);
    EXPECT_EQ(inf().LightMax, 100);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PageJasnosc));
}

// --- network ---

class EthernetTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (HasFatalFailure()) return;
        // Manual numbers with automatic addressing off. The tests read these from the emulator.
        emu.update([](auto& s) {
            s.ip = {192, 168, 7, 20};
            s.mask = {255, 255, 255, 0};
            s.gate = {192, 168, 7, 1};
            s.dns = {8, 8, 4, 4};
            s.dhcp = false;
        });
        // The schedule is given two entries. A restart that starts a fresh project then shows as a
        // count of 1, while a kept project shows as 2.
        state.Schedule.TabPRG_Count = 0;
        TabPRG_AllClear(state, 200, QStringLiteral("1 spot"));
        TabPRG_AddNew(state, 200, QStringLiteral("2 spot"));
    }
    // The display's restart is posted without waiting for it.
    int restarts() {
        // First waits for the requests seen so far. It then polls every 10 ms, up to 100 times,
        // until the emulator counts a restart.
        emu.waitForRequests(emu.requests().size());
        for (int i = 0; i < 100 && emu.state().restarts == 0; ++i)
            QThread::msleep(10);
        return emu.state().restarts;
    }
};

TEST_F(EthernetTest, NumbersAreReadInOrderWithTheDnsKey) {
    run(ReadEthernet);
    // The numbers are read in this fixed order, and the DNS server is read with the getdnsp key.
    EXPECT_EQ(queries(), (V{"getip=0", "getmask=0", "getgate=0", "getdnsp=0", "getdhcp=0", "getmac=0"}));
    EXPECT_EQ(inf().IP, (IPv4Bytes{192, 168, 7, 20}));
    EXPECT_EQ(inf().Maska, (IPv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(inf().Brama, (IPv4Bytes{192, 168, 7, 1}));
    EXPECT_EQ(inf().DNS, (IPv4Bytes{8, 8, 4, 4}));
    EXPECT_FALSE(inf().DHCP);
    EXPECT_EQ(inf().MAC, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageEthernet));
}

TEST_F(EthernetTest, ManualNumbersAreSentAndTheDisplayRestarts) {
    run(ReadEthernet);
    inf().IP = {192, 168, 7, 50};
    // Unsaved project edits make the send ask question 620 first. Yes lets them go.
    state.Edycja = true;
    q.answerMessage(ask::Yes); // 620: the edits may go
    q.answerMessage(ask::Yes); // 128
    q.answerMessage(ask::Ok);  // 131
    // Only the send's requests are counted.
    emu.clearRequests();
    EXPECT_TRUE(run(SendEthernet));
    EXPECT_EQ(q.asked()[0].text, text(620));
    EXPECT_EQ(q.asked()[1].text, text(128));
    EXPECT_EQ(lastText(), text(131));
    // The manual numbers go in one request, in dotted form.
    EXPECT_EQ(queries(), (V{"ip=192.168.7.50&msk=255.255.255.0&gw=192.168.7.1&pdns=8.8.4.4"}));
    EXPECT_EQ(emu.state().ip, (std::array<int, 4>{192, 168, 7, 50}));
    EXPECT_FALSE(emu.state().dhcp);
    EXPECT_EQ(restarts(), 1);
    EXPECT_FALSE(state.LEDOnline);
    // After the restart the project starts over with one entry, and the edits flag is cleared.
    EXPECT_EQ(state.Schedule.TabPRG_Count, 1); // a fresh project
    EXPECT_FALSE(state.Edycja);
}

TEST_F(EthernetTest, ManualNumbersSwitchAutomaticAddressingOffFirst) {
    emu.update([](auto& s) { s.dhcp = true; });
    run(ReadEthernet);
    EXPECT_TRUE(inf().DHCP);
    // Turning automatic addressing off must be sent before the numbers. The numbers then go
    // unchanged from the read.
    setDHCPChoice(link.prefs, false);
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    emu.clearRequests();
    EXPECT_TRUE(run(SendEthernet));
    const V sent = queries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "dhcp=off");
    EXPECT_TRUE(sent[1].startsWith("ip=192.168.7.20&"));
    EXPECT_FALSE(emu.state().dhcp);
}

TEST_F(EthernetTest, NumbersRefusedAfterAddressingWasSwitchedOffAreReported) {
    emu.update([](auto& s) { s.dhcp = true; });
    run(ReadEthernet);
    setDHCPChoice(link.prefs, false);
    // The numbers are refused after dhcp=off has already been sent.
    emu.injectFault("ip", emu::Fault::status("ERROR"));
    q.answerMessage(ask::Yes); // 128
    q.answerMessage(ask::No);  // 692: no retry
    q.answerMessage(ask::Ok);  // what changed
    EXPECT_FALSE(run(SendEthernet));
    EXPECT_EQ(q.asked()[1].text, text(692));
    // Text 1265 reports the change that had already gone out. Nothing restarts, and the project
    // keeps both entries.
    EXPECT_EQ(lastText(), text(1265));
    EXPECT_TRUE(state.LEDOnline);
    EXPECT_EQ(state.Schedule.TabPRG_Count, 2);
    EXPECT_EQ(emu.state().restarts, 0);
}

TEST_F(EthernetTest, AutomaticSendsOnlyTheAddressingCommand) {
    run(ReadEthernet);
    setDHCPChoice(link.prefs, true);
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    emu.clearRequests();
    EXPECT_TRUE(run(SendEthernet));
    // Automatic addressing sends only dhcp=on, with none of the numbers.
    EXPECT_EQ(queries(), (V{"dhcp=on"}));
    EXPECT_EQ(lastText(), text(130));
    EXPECT_TRUE(emu.state().dhcp);
    EXPECT_EQ(restarts(), 1);
}

TEST_F(EthernetTest, BadNumbersNoAndUnsavedEditsKeptSendNothing) {
    run(ReadEthernet);
    emu.clearRequests();

    inf().Brama = {10, 0, 0, 1};
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(run(SendEthernet));
    EXPECT_EQ(lastText(), text(1252).arg(QStringLiteral("10.0.0.1"), QStringLiteral("192.168.7.20"),
                                         QStringLiteral("255.255.255.0")));

    inf().Brama = {192, 168, 7, 1};
    state.Edycja = true;
    // Answering No to 620 keeps the project and sends nothing.
    q.answerMessage(ask::No); // 620: keep the project
    EXPECT_FALSE(run(SendEthernet));
    state.Edycja = false;
    // Answering No to the restart question (128) sends nothing either.
    q.answerMessage(ask::No); // 128
    EXPECT_FALSE(run(SendEthernet));
    EXPECT_TRUE(queries().empty());
    EXPECT_TRUE(state.LEDOnline);
}

TEST_F(EthernetTest, UnreadNumbersBlockTheManualSendButNotTheAutomaticOne) {
    emu.injectFault("getgate", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 635
    run(ReadEthernet);
    // The unread gateway is shown as 0.0.0.0.
    EXPECT_EQ(inf().Brama, (IPv4Bytes{0, 0, 0, 0}));
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PageEthernet));
    EXPECT_FALSE(run(SendEthernet));
    // This relies on the four gateway fields following Brama0 in PrefField, one after another.
    for (int i = 0; i < 4; ++i)
        fieldEdited(link.prefs, PrefField(int(PrefField::Brama0) + i));
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageEthernet));

    emu.injectFault("getdhcp", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 634
    run(ReadEthernet);
    EXPECT_FALSE(pageSendable(link.prefs, SettingsPage::PageEthernet));
    // An unread addressing choice is settled by choosing DHCP and marking that field edited.
    setDHCPChoice(link.prefs, true);
    fieldEdited(link.prefs, PrefField::DHCP);
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageEthernet));
}

// --- replies that come whole but hold values the page cannot take ---

struct BadValue {
    // Gives the test its name, through the naming lambda of the instantiation.
    const char* name;
    const char* command; // the emulator's key
    const char* lines;   // lines 2 and 3 of a reply that passes the status rule
    // The page whose read is run, and whose sendability is checked.
    SettingsPage page;
    int value;     // the value's name in the message
    QString shown; // the line as the operator is shown it
    int retry;     // the retry question's text, 0 for a read that tries once
};

class SettingsReadTable : public PreferencesTest, public ::testing::WithParamInterface<BadValue> {};

// The values are never taken: the page stays unread (its send refused even after one other
// field is edited), and the operator is told which value was wrong and what came.
TEST_P(SettingsReadTable, FailsTheReadNamingTheValue) {
    const BadValue& c = GetParam();
    // The reply echoes the command, carries the bad lines and ends with OK, so only the values are
    // at fault.
    emu.injectFault(c.command, emu::Fault::body(QByteArray(c.command) + "\r\n" + c.lines + "\r\nOK\r\n"));
    // A retry question is answered No. A read that tries once only shows its message, answered Ok.
    q.answerMessage(c.retry ? ask::No : ask::Ok);
    PrefsContext ctx = context();
    readPage(ctx, c.page);

    ASSERT_EQ(q.asked().size(), 1u);
    const QString& told = q.asked()[0].text;
    // A filled-in "@" stands in for the range argument, and section keeps the text before it. The
    // check then covers the value's name and what came, without depending on the range text that
    // follows.
    EXPECT_TRUE(
        told.contains(text(1433).arg(text(c.value), c.shown, QStringLiteral("@")).section(u'@', 0, 0)))
        << told.toStdString();
    if (c.retry) {
        EXPECT_TRUE(told.endsWith(QStringLiteral("\r\n") + text(c.retry))) << told.toStdString();
    }
    EXPECT_FALSE(pageSendable(link.prefs, c.page));
    // Editing another value of the page does not make it sendable.
    fieldEdited(link.prefs, c.page == SettingsPage::PageEthernet ? PrefField::DNS0 : PrefField::Sec);
    EXPECT_FALSE(pageSendable(link.prefs, c.page));
}

// The empty prefix leaves only the case names. Each case breaks one rule: a wrong count of
// numbers, a word, a part over 255, an hour outside 0 to 23, brightness outside 1 to 100, a date
// that does not exist, or a minute of 60.
INSTANTIATE_TEST_SUITE_P(
    , SettingsReadTable,
    ::testing::Values(
        BadValue{"AddressOfThreeNumbers", "getip", "10 1 2\r\n", SettingsPage::PageEthernet, 1438,
                 QStringLiteral("10 1 2"), 635},
        BadValue{"MaskNotANumber", "getmask", "x\r\n", SettingsPage::PageEthernet, 1439, QStringLiteral("x"),
                 635},
        BadValue{"GatewayPartOver255", "getgate", "192 168 1 256\r\n", SettingsPage::PageEthernet, 1440,
                 QStringLiteral("192 168 1 256"), 635},
        BadValue{"DnsOfFiveNumbers", "getdnsp", "8 8 4 4 4\r\n", SettingsPage::PageEthernet, 1441,
                 QStringLiteral("8 8 4 4 4"), 635},
        BadValue{"AddressWithAWordAfter", "getip", "10 1 2 3x\r\n", SettingsPage::PageEthernet, 1438,
                 QStringLiteral("10 1 2 3x"), 635},
        BadValue{"OnHourNotANumber", "gettim", "x\r\n21", SettingsPage::PagePraca, 1434, QStringLiteral("x"),
                 636},
        BadValue{"OffHour24", "gettim", "7\r\n24", SettingsPage::PagePraca, 1435, QStringLiteral("24"), 636},
        BadValue{"OnHourNegative", "gettim", "-1\r\n22", SettingsPage::PagePraca, 1434, QStringLiteral("-1"),
                 636},
        BadValue{"MinimumBrightness0", "getlight", "0\r\n100", SettingsPage::PageJasnosc, 1436,
                 QStringLiteral("0"), 641},
        BadValue{"MaximumBrightness101", "getlight", "10\r\n101", SettingsPage::PageJasnosc, 1437,
                 QStringLiteral("101"), 641},
        BadValue{"BrightnessEmpty", "getlight", "\r\n100", SettingsPage::PageJasnosc, 1436, QString(), 641},
        BadValue{"DateThatDoesNotExist", "timedate", "2026 2 30\r\n12 0 0", SettingsPage::PageZegar, 1442,
                 QStringLiteral("2026 2 30"), 0},
        BadValue{"DateOfTwoNumbers", "timedate", "2026 5\r\n12 0 0", SettingsPage::PageZegar, 1442,
                 QStringLiteral("2026 5"), 0},
        BadValue{"Minute60", "timedate", "2026 5 14\r\n12 60 0", SettingsPage::PageZegar, 1443,
                 QStringLiteral("12 60 0"), 0},
        BadValue{"TimeWithAFourthNumber", "timedate", "2026 5 14\r\n12 0 0 7", SettingsPage::PageZegar, 1443,
                 QStringLiteral("12 0 0 7"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EthernetTest, ReadNumbersAreTakenWhole) {
    // A leading zero and extra spaces are accepted: " 010 1 2   3 " is read as 10.1.2.3.
    emu.injectFault("getip", emu::Fault::body("getip\r\n 010 1 2   3 \r\n\r\nOK\r\n"));
    run(ReadEthernet);
    EXPECT_TRUE(q.asked().empty());
    EXPECT_EQ(inf().IP, (IPv4Bytes{10, 1, 2, 3}));
    // The other numbers keep the emulator's values, and the page can be sent.
    EXPECT_EQ(inf().DNS, (IPv4Bytes{8, 8, 4, 4}));
    EXPECT_TRUE(pageSendable(link.prefs, SettingsPage::PageEthernet));
}

TEST_F(EthernetTest, ADnsServerNoHostMayHaveIsNotSent) {
    run(ReadEthernet);
    emu.clearRequests();
    for (const IPv4Bytes dns : {IPv4Bytes{0, 0, 0, 0}, IPv4Bytes{255, 255, 255, 255},
                                IPv4Bytes{192, 168, 7, 255}, IPv4Bytes{192, 168, 7, 20}}) {
        inf().DNS = dns;
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(run(SendEthernet));
        EXPECT_EQ(lastText(), text(1451).arg(dottedText(dns))) << dottedText(dns).toStdString();
    }
    EXPECT_TRUE(queries().empty());
    EXPECT_TRUE(state.LEDOnline);
}

TEST_F(PreferencesTest, ValuesOfAnotherDisplayAreDroppedOnOpening) {
    inf().Tekst[2] = inf().TekstZapisany[2] = QStringLiteral("stary");
    link.prefs.textsRead = true;
    // Every page is marked unread before the opening.
    link.prefs.unread.set();
    // This first opening drops the stored texts, clears textsRead and clears every unread mark.
    run(beginOpening);
    EXPECT_TRUE(inf().TekstZapisany[2].isEmpty());
    EXPECT_FALSE(link.prefs.textsRead);
    EXPECT_TRUE(link.prefs.unread.none());

    inf().Tekst[2] = inf().TekstZapisany[2] = QStringLiteral("ten sam");
    link.prefs.textsRead = true;
    run(beginOpening); // the same display: nothing changes
    EXPECT_EQ(inf().TekstZapisany[2], QStringLiteral("ten sam"));
    // Bumping the connection serial drops the texts again on the next opening.
    ++link.connectionSerial;
    run(beginOpening);
    EXPECT_TRUE(inf().TekstZapisany[2].isEmpty());
}

} // namespace
