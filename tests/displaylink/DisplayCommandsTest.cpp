/*
 * Tests the display command layer against an emulated controller over loopback: the exact request
 * each command sends, its effect on the emulator's state, and what failed, refused or unusual
 * replies do. The RetryCase table lists the commands that ask whether to retry after a failed
 * reply. Three table-driven tests run every row through success, a failure answered No, and two
 * failures answered Yes. The remaining tests use DisplayFixture directly for raw request bytes,
 * fault kinds, refused credentials, parsing of the reading commands, and the commands that try
 * once. Faults are set on the emulator and answers queued on q before each call, because the call
 * uses them while it runs.
 */
#include "tests/displaylink/DisplayFixture.h"

#include "base/core/Cp1250.h"

#include <functional>

namespace {

using Check = std::function<void(const emu::ControllerState&)>;

// A command that asks whether to retry when its reply fails.
struct RetryCase {
    // Used only as the SCOPED_TRACE label.
    const char* name;
    // The key passed to emu.injectFault, so a fault hits only this row's command.
    QByteArray command; // the emulator's name for it
    QByteArray target;  // what it sends
    // retryText() maps 0 to kLedTypeQuestion and any other number to text(n).
    int retryText;      // 0: the fixed text below
    // Returns the command's own success flag.
    std::function<bool(DisplayCommands&)> call;
    Check effect = {};   // what a successful call changed in the controller
    // Nonzero only for the host-name row: one Ok answer is queued for it, and exactly that text
    // must be asked.
    int successText = 0; // a message shown after success
};

// GetLEDType's retry question, compared character for character, including the trailing space.
const QString kLedTypeQuestion =
    QString::fromUtf8("Nie potrafię pobrać Typu wyświetlacza. Czy mam ponowić próbę ? ");

// Builds the scan record that the LEDGetData rows need: the emulator's address text plus the user
// and password the emulator accepts.
tLedSkan skanOf(const emu::ControllerEmulator& e) {
    tLedSkan s;
    s.IPs = QString::fromLatin1(e.addressText());
    s.User = QStringLiteral("admin");
    s.Pass = QStringLiteral("secret");
    return s;
}

// Built anew for each test from the live emulator. The out arguments are captured by value into
// mutable lambdas, so each call writes into its own copy; their values are not checked here.
std::vector<RetryCase> retryCases(const emu::ControllerEmulator& e) {
    using C = DisplayCommands;
    std::array<std::uint8_t, 4> ip{};
    QString s;
    int a = 0, b = 0;
    std::uint8_t t = 0;
    tLedAnswer ans;
    const tLedSkan skan = skanOf(e);
    // Question texts can be shared: 630 for LED_ON and LED_DATA_ON, 635 for the four address
    // reads, 745 for the LEDGetData rows. The host-name row is the only one whose target has no
    // trailing NUL and the only one with a success message.
    return {
        {"LED_ON", "ledon", withNul("/ask.cgi?ledon=0"), 630, [](C& c) { return c.LED_ON(); },
         [](const auto& st) { EXPECT_TRUE(st.ledOn); }},
        {"LED_OFF", "ledoff", withNul("/ask.cgi?ledoff=0"), 631, [](C& c) { return c.LED_OFF(); },
         [](const auto& st) { EXPECT_FALSE(st.ledOn); }},
        {"LED_DATA_ON", "leddataon", withNul("/ask.cgi?leddataon=0"), 630,
         [](C& c) { return c.LED_DATA_ON(); }, [](const auto& st) { EXPECT_TRUE(st.dataOn); }},
        {"LED_DATA_OFF", "leddataoff", withNul("/ask.cgi?leddataoff=0"), 631,
         [](C& c) { return c.LED_DATA_OFF(); }},
        {"GetMACFromLED", "getmac", withNul("/ask.cgi?getmac=0"), 632,
         [s](C& c) mutable { return c.GetMACFromLED(s); }},
        {"GoDHCP", "dhcp", withNul("/ask.cgi?dhcp=on"), 633,
         [](C& c) { return c.GoDHCP(QStringLiteral("on")); }, [](const auto& st) { EXPECT_TRUE(st.dhcp); }},
        {"GetDHCPFromLED", "getdhcp", withNul("/ask.cgi?getdhcp=0"), 634,
         [](C& c) { return c.GetDHCPFromLED(); }},
        {"GetIPFromLED", "getip", withNul("/ask.cgi?getip=0"), 635,
         [ip](C& c) mutable { return c.GetIPFromLED(ip); }},
        {"GetMaskFromLED", "getmask", withNul("/ask.cgi?getmask=0"), 635,
         [ip](C& c) mutable { return c.GetMaskFromLED(ip); }},
        {"GetGateFromLED", "getgate", withNul("/ask.cgi?getgate=0"), 635,
         [ip](C& c) mutable { return c.GetGateFromLED(ip); }},
        {"GetUniversalIPFromLED dns", "getdnsp", withNul("/ask.cgi?getdnsp=0"), 635,
         [ip](C& c) mutable { return c.GetUniversalIPFromLED(QStringLiteral("getdnsp"), ip); }},
        {"GetLEDType", "getledtype", withNul("/ask.cgi?getledtype=0"), 0,
         [t](C& c) mutable { return c.GetLEDType(t); }},
        {"GetTimeWork", "gettim", withNul("/ask.cgi?gettim=0"), 636,
         [a, b](C& c) mutable { return c.GetTimeWork(a, b); }},
        {"SetTimeWorkON", "settimon", withNul("/ask.cgi?settimon=7"), 637,
         [](C& c) { return c.SetTimeWorkON(7); }, [](const auto& st) { EXPECT_EQ(st.hourOn, 7); }},
        {"SetTimeWorkOFF", "settimoff", withNul("/ask.cgi?settimoff=21"), 638,
         [](C& c) { return c.SetTimeWorkOFF(21); }, [](const auto& st) { EXPECT_EQ(st.hourOff, 21); }},
        {"GetLight", "getlight", withNul("/ask.cgi?getlight=0"), 641,
         [a, b](C& c) mutable { return c.GetLight(a, b); }},
        {"SetLightMin", "setlightmin", withNul("/ask.cgi?setlightmin=15"), 639,
         [](C& c) { return c.SetLightMin(15); }, [](const auto& st) { EXPECT_EQ(st.lightMin, 15); }},
        {"SetLightMax", "setlightmax", withNul("/ask.cgi?setlightmax=90"), 640,
         [](C& c) { return c.SetLightMax(90); }, [](const auto& st) { EXPECT_EQ(st.lightMax, 90); }},
        {"SendEthernetNumbers", "ip",
         withNul("/ask.cgi?ip=127.0.0.9&msk=255.255.0.0&gw=127.0.0.1&pdns=127.0.0.53"), 692,
         [](C& c) {
             // The argument has no leading slash but the expected target starts with "/ask.cgi",
             // so the call adds it. The emulator files the request under "ip", its first key.
             return c.SendEthernetNumbers(
                 "ask.cgi?ip=127.0.0.9&msk=255.255.0.0&gw=127.0.0.1&pdns=127.0.0.53");
         },
         [](const auto& st) {
             EXPECT_EQ(st.ip, (std::array<int, 4>{127, 0, 0, 9}));
             EXPECT_EQ(st.mask, (std::array<int, 4>{255, 255, 0, 0}));
             EXPECT_EQ(st.dns, (std::array<int, 4>{127, 0, 0, 53}));
         }},
        {"SendLED_SetTime", "hours", withNul("/ask.cgi?hours=8&mins=5&secs=0"), 693,
         [](C& c) { return c.SendLED_SetTime(8, 5, 0); },
         [](const auto& st) { EXPECT_EQ(st.time, QTime(8, 5, 0)); }},
        {"SendLED_SetDate", "years", withNul("/ask.cgi?years=2026&months=3&days=9&dweek=1"), 694,
         [](C& c) { return c.SendLED_SetDate(2026, 3, 9, 1); },
         [](const auto& st) {
             // dweek=1 in the target becomes weekday 1 in the state.
             EXPECT_EQ(st.date, QDate(2026, 3, 9));
             EXPECT_EQ(st.weekday, 1);
         }},
        {"SendLED_SetHostName", "sethostname", "/ask.cgi?sethostname=Hall-01", 695,
         [](C& c) { return c.SendLED_SetHostName(QStringLiteral("Hall-01")); },
         [](const auto& st) { EXPECT_EQ(st.hostName, "Hall-01"); }, 696},
        {"LEDGetData", "dimmension", withNul("/ask.cgi?dimmension=0"), 745,
         [skan, ans](C& c) mutable { return c.LEDGetData("dimmension=0", skan, ans); }},
        {"LEDGetData restart", "restart", withNul("/ask.cgi?restart=0"), 745,
         [skan, ans](C& c) mutable { return c.LEDGetData("restart=0", skan, ans); },
         [](const auto& st) { EXPECT_EQ(st.restarts, 1); }},
        {"LEDGetMACData", "setmac", withNul("/ask.cgi?setmac=00-1A-2B-3C-4D-5F"), 745,
         [skan, ans](C& c) mutable { return c.LEDGetMACData("setmac=00-1A-2B-3C-4D-5F", skan, ans); },
         [](const auto& st) { EXPECT_EQ(st.mac, "00-1A-2B-3C-4D-5F"); }},
    };
}

// Each test loops over every row on one emulator, so reset() runs first in each iteration to drop
// the previous row's requests, faults and answers.
class RetryingCommands : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // GetDHCPFromLED is true only when the display reports DHCP on, so its row would fail with
        // dhcp off.
        emu.update([](emu::ControllerState& s) { s.dhcp = true; }); // so GetDHCPFromLED passes
    }
    QString retryText(const RetryCase& c) const { return c.retryText ? text(c.retryText) : kLedTypeQuestion; }
    void reset() {
        emu.clearRequests();
        emu.clearFaults();
        q.clear();
    }
};

// A success must send exactly the row's target once and change the state as described. It must ask
// nothing, except the host-name row's one message.
TEST_F(RetryingCommands, SuccessSendsExactlyTheCommandAndAsksNothing) {
    for (auto& c : retryCases(emu)) {
        SCOPED_TRACE(c.name);
        reset();
        // Queued only for the host-name row, whose success message takes it.
        if (c.successText) q.answerMessage(ask::Ok);
        EXPECT_TRUE(c.call(*commands));
        EXPECT_EQ(targets(), std::vector<QByteArray>{c.target});
        if (c.effect) c.effect(emu.state());
        if (c.successText) {
            ASSERT_EQ(q.asked().size(), 1u);
            EXPECT_EQ(q.asked()[0].text, text(c.successText));
        } else {
            EXPECT_TRUE(q.asked().empty());
        }
    }
}

// An ERR status fails each row once. No ends the command with false after one question and one
// request, with nothing resent.
TEST_F(RetryingCommands, FailedReplyAsksAndNoGivesFalse) {
    for (auto& c : retryCases(emu)) {
        SCOPED_TRACE(c.name);
        reset();
        emu.injectFault(c.command, emu::Fault::status("ERR"));
        q.answerMessage(ask::No);
        EXPECT_FALSE(c.call(*commands));
        expectOneRetryQuestion(retryText(c));
        EXPECT_EQ(emu.requests().size(), 1u);
    }
}

TEST_F(RetryingCommands, YesSendsAFreshRequestAndJudgesOnlyItsReply) {
    for (auto& c : retryCases(emu)) {
        SCOPED_TRACE(c.name);
        reset();
        // The count 2 makes the first two requests fail with NotFound, so the third gets through.
        emu.injectFault(c.command, emu::Fault::of(emu::Fault::Kind::NotFound), 2);
        q.answerMessage(ask::Yes);
        q.answerMessage(ask::Yes);
        if (c.successText) q.answerMessage(ask::Ok);
        EXPECT_TRUE(c.call(*commands));
        // Each Yes resends the identical request: three failures-or-successes in total, and only
        // the third reply decides the result.
        EXPECT_EQ(targets(), std::vector<QByteArray>(3, c.target));
        EXPECT_EQ(q.asked().size(), c.successText ? 3u : 2u);
    }
}

// LED_ON's request line carries the target's NUL before " HTTP/1.0"; the status read's line has
// none. Both share the same header block.
TEST_F(DisplayFixture, ExactRequestBytes) {
    ASSERT_TRUE(commands->LED_ON());
    std::array<QString, 2> status;
    ASSERT_TRUE(commands->SendLED_GetStatus(status[0], status[1]));
    const auto r = emu.requests();
    ASSERT_EQ(r.size(), 2u);
    // The header ends with an empty line after Content-Length: 0.
    const QByteArray head = "Host: " + emu.addressText() +
                            "\r\n"
                            "Authorization: Basic YWRtaW46c2VjcmV0\r\n"
                            "User-Agent: Mozilla/4.0 (compatible; Synapse)\r\n"
                            "Content-Length: 0\r\n\r\n";
    EXPECT_EQ(r[0].raw, withNul("GET /ask.cgi?ledon=0") + " HTTP/1.0\r\n" + head);
    EXPECT_EQ(r[1].raw, "GET /ask.cgi?status=0 HTTP/1.0\r\n" + head);
}

// Every fault ends as a failed reply: one question, false, no hang.
TEST_F(DisplayFixture, InjectedFaultsFailTheCommand) {
    using K = emu::Fault::Kind;
    const K kinds[] = {K::Status,  K::ThreeLines, K::NulCut,  K::NotFound,
                       K::NoReply, K::Close,      K::Garbage, K::Truncated};
    // Only the faults use the object from make(200); the refused connection below uses the
    // fixture's commands.
    auto quick = make(200);
    for (K k : kinds) {
        SCOPED_TRACE(int(k));
        q.clear();
        // A Status fault needs a status text. Lower-case "ok" must fail, so the status check is
        // case sensitive.
        emu.injectFault("ledon", k == K::Status ? emu::Fault::status("ok") : emu::Fault::of(k));
        q.answerMessage(ask::No);
        EXPECT_FALSE(quick->LED_ON());
        expectOneRetryQuestion(text(630));
    }

    q.clear();
    // With connections refused, the result is the same as a bad reply: one 630 question and false.
    ASSERT_TRUE(emu.setRefusing(true));
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->LED_ON());
    expectOneRetryQuestion(text(630));
    ASSERT_TRUE(emu.setRefusing(false));
}

// A display that refuses the user name or password (401) says so; the retry question would
// only send the same credentials again.
TEST_F(DisplayFixture, RefusedCredentialsAreToldNotRetried) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Three ways to send wrong credentials and one injected 401, each expected to end the same
    // way.
    const Case cases[] = {
        {"wrong password", [&] { state.Password = QStringLiteral("wrong"); }},
        {"wrong user", [&] { state.UserName = QStringLiteral("guest"); }},
        {"no user", [&] { state.UserName.clear(); }},
        {"injected 401", [&] { emu.injectFault("ledon", emu::Fault::of(emu::Fault::Kind::Unauthorized)); }},
    };
    // Restores the fixture's user and password, which earlier cases changed.
    const auto reset = [&] {
        emu.clearRequests();
        emu.clearFaults();
        q.clear();
        state.UserName = QString::fromLatin1(kUser);
        state.Password = QString::fromLatin1(kPassword);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.spoil();
        // The credentials message has only an Ok button, so Ok is the one answer queued.
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(commands->LED_ON());
        ASSERT_EQ(q.asked().size(), 1u);
        EXPECT_EQ(q.asked()[0].message.text, credentialsRefusedText());
        EXPECT_EQ(q.asked()[0].message.buttons, ask::Buttons::Ok);
        // One request only: the command does not resend the same credentials.
        EXPECT_EQ(emu.requests().size(), 1u);
    }
    // The reads that run without a question stay quiet.
    reset();
    state.Password = QStringLiteral("wrong");
    QString program, position;
    // The status read fails with the wrong password but asks nothing.
    EXPECT_FALSE(commands->SendLED_GetStatus(program, position));
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, UnusualButGoodRepliesPass) {
    using K = emu::Fault::Kind;
    for (const auto& f :
         {emu::Fault::of(K::FiveLines), emu::Fault::of(K::MixedLineEnds), emu::Fault::delay(50)}) {
        emu.injectFault("ledon", f);
        EXPECT_TRUE(commands->LED_ON()) << int(f.kind);
    }
    // A reply without Content-Length still passes.
    emu.setSendContentLength(false);
    EXPECT_TRUE(commands->LED_ON());
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, NoDisplayConnectedAsksAndSendsNothing) {
    // An all-zero address with port 65535 counts as no display: the command asks its 631 question
    // and sends nothing.
    state.LEDIPStr = QStringLiteral("000.000.000.000:65535");
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->LED_OFF());
    expectOneRetryQuestion(text(631));
    EXPECT_TRUE(emu.requests().empty());
}

// --- what the reading commands make of the reply ---

TEST_F(DisplayFixture, MacAddress) {
    QString mac;
    EXPECT_TRUE(commands->GetMACFromLED(mac));
    // The emulator reports the MAC with dashes, and it comes back unchanged.
    EXPECT_EQ(mac, QStringLiteral("00-1A-2B-3C-4D-5E"));

    // Colon separators count as a bad reply, and mac is reset to all zeros.
    emu.injectFault("getmac", emu::Fault::body("getmac\r\n00:1A:2B:3C:4D:5E\r\n\r\nOK\r\n"));
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->GetMACFromLED(mac));
    EXPECT_EQ(mac, QStringLiteral("00-00-00-00-00-00"));
}

TEST_F(DisplayFixture, DhcpIsOnOnlyForUpperCaseOn) {
    // With DHCP off the read returns false without asking anything, because the reply itself was
    // good.
    emu.update([](emu::ControllerState& s) { s.dhcp = false; });
    EXPECT_FALSE(commands->GetDHCPFromLED());
    // Lower-case "on" is read as off, not as a bad reply.
    emu.injectFault("getdhcp", emu::Fault::body("getdhcp\r\non\r\n\r\nOK\r\n"));
    EXPECT_FALSE(commands->GetDHCPFromLED());
    EXPECT_TRUE(q.asked().empty()); // the replies passed: nothing to retry
}

TEST_F(DisplayFixture, AddressBytes) {
    emu.update([](emu::ControllerState& s) { s.gate = {192, 168, 10, 254}; });
    // Starts at 9s so that a successful read visibly overwrites every byte.
    std::array<std::uint8_t, 4> ip{9, 9, 9, 9};
    EXPECT_TRUE(commands->GetGateFromLED(ip));
    EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{192, 168, 10, 254}));

    // A missing or malformed number, or one no address byte can hold, is a bad reply: never
    // a 0 or the low 8 bits. The question says what came.
    for (const char* line : {"10 x 7", "10 1 2", "10 300 0 7", "10 0 0 -1", "1 2 3 4 5", ""}) {
        q.clear();
        emu.injectFault("getmask", emu::Fault::body(QByteArray("getmask\r\n") + line + "\r\n\r\nOK\r\n"));
        q.answerMessage(ask::No);
        EXPECT_FALSE(commands->GetMaskFromLED(ip)) << line;
        EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
        // The question is the problem text (1433 filled with 1439, the raw line and 1447), a CRLF,
        // then the read's own 635 text.
        expectOneRetryQuestion(text(1433).arg(text(1439), QString::fromLatin1(line), text(1447)) +
                               QStringLiteral("\r\n") + text(635));
        // lastProblem keeps only the problem part, without the retry text.
        EXPECT_EQ(commands->lastProblem(), text(1433).arg(text(1439), QString::fromLatin1(line), text(1447)));
    }
    // Yes asks again; a good second reply is taken and leaves no problem behind.
    q.clear();
    // A fault with no count hits one request, so after Yes the retry gets the emulator's real
    // reply of 10.9.8.7.
    emu.injectFault("getip", emu::Fault::body("getip\r\n10 x 7\r\n\r\nOK\r\n"));
    q.answerMessage(ask::Yes);
    emu.update([](emu::ControllerState& s) { s.ip = {10, 9, 8, 7}; });
    EXPECT_TRUE(commands->GetIPFromLED(ip));
    EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{10, 9, 8, 7}));
    EXPECT_TRUE(commands->lastProblem().isEmpty());
}

TEST_F(DisplayFixture, LedType) {
    const struct {
        QByteArray line;
        bool ok;
        std::uint8_t type;
    } cases[] = {{"1", true, 1},  {"2", true, 2},   {"0", true, 0},   {"abc", true, 0},
                 {"3", false, 0}, {"-1", false, 0}, {"256", false, 0}};
    for (const auto& c : cases) {
        q.clear();
        emu.injectFault("getledtype", emu::Fault::body("getledtype\r\n" + c.line + "\r\n\r\nOK\r\n"));
        // No is queued only for failing rows, since passing rows ask nothing.
        if (!c.ok) q.answerMessage(ask::No);
        // Starts at 9, so every case shows the value written.
        std::uint8_t type = 9;
        EXPECT_EQ(commands->GetLEDType(type), c.ok) << c.line.toStdString();
        EXPECT_EQ(type, c.type) << c.line.toStdString();
        if (!c.ok) expectOneRetryQuestion(kLedTypeQuestion);
    }
    // No reply at all.
    q.clear();
    emu.injectFault("getledtype", emu::Fault::of(emu::Fault::Kind::Close));
    q.answerMessage(ask::No);
    std::uint8_t type = 9;
    EXPECT_FALSE(commands->GetLEDType(type));
    // A closed connection also leaves type 0.
    EXPECT_EQ(type, 0);
}

TEST_F(DisplayFixture, HoursAndBrightnessDefaults) {
    int on = 0, off = 0;
    emu.update([](emu::ControllerState& s) {
        s.hourOn = 5;
        s.hourOff = 23;
        s.lightMin = 3;
        s.lightMax = 80;
    });
    EXPECT_TRUE(commands->GetTimeWork(on, off));
    EXPECT_EQ(std::pair(on, off), std::pair(5, 23));
    int lo = 0, hi = 0;
    EXPECT_TRUE(commands->GetLight(lo, hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(3, 80));

    // A value that is not a whole number in its range fails the read (no default is made up).
    emu.injectFault("gettim", emu::Fault::body("gettim\r\nx\r\n21\r\nOK\r\n"));
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->GetTimeWork(on, off));
    // After this failed read the outputs hold 6 and 22, whatever the emulator had; the ERR case
    // below ends the same.
    EXPECT_EQ(std::pair(on, off), std::pair(6, 22));
    emu.injectFault("getlight", emu::Fault::body("getlight\r\n50\r\n1e2\r\nOK\r\n"));
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->GetLight(lo, hi));
    // A failed light read leaves 10 and 100.
    EXPECT_EQ(std::pair(lo, hi), std::pair(10, 100));
    // Entry 1 is GetLight's question. "1e2" is refused although it equals 100: only plain whole
    // numbers in 1 to 100 pass, as text 1446 with those bounds shows.
    EXPECT_EQ(q.asked()[1].text,
              text(1433).arg(text(1437), QStringLiteral("1e2"), text(1446).arg(1).arg(100)) +
                  QStringLiteral("\r\n") + text(641));
    q.clear();
    // The ends of the ranges are values.
    emu.injectFault("gettim", emu::Fault::body("gettim\r\n0\r\n23\r\nOK\r\n"));
    EXPECT_TRUE(commands->GetTimeWork(on, off));
    EXPECT_EQ(std::pair(on, off), std::pair(0, 23));
    emu.injectFault("getlight", emu::Fault::body("getlight\r\n1\r\n100\r\nOK\r\n"));
    EXPECT_TRUE(commands->GetLight(lo, hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(1, 100));

    // Both faults are set before either call, and two No answers are queued in call order.
    emu.injectFault("gettim", emu::Fault::status("ERR"));
    emu.injectFault("getlight", emu::Fault::status("ERR"));
    q.answerMessage(ask::No);
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->GetTimeWork(on, off));
    EXPECT_EQ(std::pair(on, off), std::pair(6, 22));
    EXPECT_FALSE(commands->GetLight(lo, hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(10, 100));
}

// --- the commands that try once ---

TEST_F(DisplayFixture, DisplayClock) {
    emu.update([](emu::ControllerState& s) {
        s.date = QDate(2026, 12, 31);
        s.time = QTime(23, 59, 58);
    });
    // The result matches the emulator's date and time, and the target is sent without a NUL.
    EXPECT_EQ(commands->SendLED_GetTimeDate(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(targets().back(), "/ask.cgi?timedate=0");

    // A failed read or a date that does not exist is a failure, not the computer's clock.
    const QByteArray bad[] = {"timedate\r\n2026 2 30\r\n12 0 0\r\nOK\r\n",
                              "timedate\r\n2026 1 1\r\n24 0 0\r\nOK\r\n",
                              "timedate\r\n0 1 1\r\n1 0 0\r\nOK\r\n", "timedate\r\n2026 1 1\r\n"};
    for (const auto& body : bad) {
        emu.injectFault("timedate", emu::Fault::body(body));
        EXPECT_FALSE(commands->SendLED_GetTimeDate()) << body.toStdString();
    }
    emu.injectFault("timedate", emu::Fault::of(emu::Fault::Kind::Close));
    EXPECT_FALSE(commands->SendLED_GetTimeDate());
    // A once-only read asks nothing on failure.
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, ClockCorrection) {
    // Negative corrections read back as they are.
    emu.update([](emu::ControllerState& s) { s.wancki = -12; });
    int w = 0;
    EXPECT_TRUE(commands->SendLED_GetWancki(w));
    EXPECT_EQ(w, -12);
    emu.injectFault("getwancki", emu::Fault::body("getwancki\r\nabc\r\n\r\nOK\r\n"));
    w = 5;
    EXPECT_FALSE(commands->SendLED_GetWancki(w));
    // Unlike GetLEDType, a bad value leaves the output untouched, here still 5.
    EXPECT_EQ(w, 5);

    EXPECT_TRUE(commands->SendLED_SetWancki(7));
    EXPECT_EQ(emu.state().wancki, 7);
    // The setter's target ends with NUL, while the getters in this section do not.
    EXPECT_EQ(targets().back(), withNul("/ask.cgi?setwancki=7"));
    emu.injectFault("setwancki", emu::Fault::status("ERR"));
    EXPECT_FALSE(commands->SendLED_SetWancki(8));
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, StatusAndSensors) {
    emu.update([](emu::ControllerState& s) {
        s.program = "003.PRG";
        s.position = "120";
        s.temperature = "-4";
        s.light = "77";
    });
    QString program, position, temp, light;
    EXPECT_TRUE(commands->SendLED_GetStatus(program, position));
    EXPECT_EQ(program, QStringLiteral("003.PRG"));
    EXPECT_EQ(position, QStringLiteral("120"));
    EXPECT_TRUE(commands->SendLED_GetTempLight(temp, light));
    EXPECT_EQ(temp, QStringLiteral("-4"));
    EXPECT_EQ(light, QStringLiteral("77"));
    EXPECT_EQ(targets().back(), "/ask.cgi?gettemplight=0");

    // A three-line reply fails the status read and a 404 fails the sensor read, both without a
    // question.
    emu.injectFault("status", emu::Fault::of(emu::Fault::Kind::ThreeLines));
    emu.injectFault("gettemplight", emu::Fault::of(emu::Fault::Kind::NotFound));
    EXPECT_FALSE(commands->SendLED_GetStatus(program, position));
    EXPECT_FALSE(commands->SendLED_GetTempLight(temp, light));
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, QueryOnceForTheFetches) {
    const auto lines = commands->QueryOnce("version=0", false, u"OK");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->value(1), QStringLiteral("104"));
    EXPECT_EQ(targets().back(), "/ask.cgi?version=0");
    emu.injectFault("dimmension", emu::Fault::status("ERR"));
    // An ERR status gives an empty result and no question.
    EXPECT_FALSE(commands->QueryOnce("dimmension=0", false, u"OK"));
    EXPECT_TRUE(q.asked().empty());
}

} // namespace
