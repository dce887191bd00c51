// The hardware manager's reads and commands against the emulated display, with their failures.
#include "tests/displaylink/DisplayFixture.h"

#include "displaylink/core/Supervisor.h"
#include "project/core/Schedule.h"

#include <QThread>

namespace {

// Fixture with an online 160x48 ltRG64 display, the link pointed at the emulator with its
// credentials, and a schedule filled by two calls so that expectRestarted can check the count
// afterwards.
class SupervisorTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // Stops here after a fatal failure in the base setup, so the fields below are not set on a
        // half-built fixture.
        if (HasFatalFailure()) return;
        state.LEDOnline = true;
        state.LedX = 160;
        state.LedY = 48;
        state.LedType = ltRG64;
        link.LedSkan.IPs = QString::fromLatin1(emu.addressText());
        link.LedSkan.User = QString::fromLatin1(kUser);
        link.LedSkan.Pass = QString::fromLatin1(kPassword);
        link.LedSkan.IP = {192, 168, 1, 77};
        TabPRG_AllClear(state, 200, QStringLiteral("1 spot"));
        TabPRG_AddNew(state, 201, QStringLiteral("2 spot"));
    }
    // A fresh context over the same state, link, commands and questions is built for each call.
    SupervisorContext context() { return SupervisorContext{state, link, *commands, q}; }
    template <class F> auto run(F f) {
        SupervisorContext c = context();
        return f(c);
    }
    // Lists the ask.cgi commands sent, without the 9-character "/ask.cgi?" prefix:
    // "/ask.cgi?getmask=0" plus its trailing NUL gives "getmask=0".
    std::vector<QByteArray> asks() const {
        std::vector<QByteArray> out;
        for (QByteArray t : targets())
            if (t.startsWith("/ask.cgi?")) {
                t.chop(1); // every command here ends in a NUL
                out.push_back(t.mid(9));
            }
        return out;
    }
    // The restart is seen by the emulator asynchronously, so this polls up to 100 times, 10 ms
    // apart, about one second in all.
    bool restarted() {
        for (int i = 0; i < 100 && emu.state().restarts == 0; ++i)
            QThread::msleep(10);
        return emu.state().restarts > 0;
    }
    QString lastText() const { return q.asked().empty() ? QString() : q.asked().back().text; }
    // After a restart, message 130 is the last text shown, the state is offline and the schedule
    // count is 1.
    void expectRestarted() {
        EXPECT_TRUE(restarted());
        EXPECT_EQ(lastText(), text(130));
        EXPECT_FALSE(state.LEDOnline);
        EXPECT_EQ(state.Schedule.TabPRG_Count, 1);
    }

    DisplayLinkModule link;
    // The text that ends a failed read or command once its retry question has been declined.
    const QString kUnstable = QStringLiteral("Connection with LED is unstable. I must close this section.");
};

using V = std::vector<QByteArray>;

TEST_F(SupervisorTest, OpeningReadsTheDisplay) {
    emu.update([](auto& s) {
        s.unique = "A1B2C3";
        s.mask = {255, 255, 255, 0};
        s.gate = {192, 168, 1, 1};
        s.dns = {8, 8, 8, 8};
    });
    const auto v = run(ShowModals);
    ASSERT_TRUE(v);
    EXPECT_EQ(asks(), (V{"getunique=0", "getmac=0", "getmask=0", "getgate=0", "getdnsp=0"}));
    EXPECT_EQ(v->labelUnique, QStringLiteral("Unique number: A1B2C3 "));
    EXPECT_EQ(v->eMAC, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(v->cbX, 160);
    EXPECT_EQ(v->cbY, 48);
    // Index 1 matches ltRG64, set in SetUp.
    EXPECT_EQ(v->cbTyp, 1);
    EXPECT_EQ(v->sIP, QStringLiteral("IP: 192.168.1.77"));
    EXPECT_EQ(v->sMask, QStringLiteral("Mask: 255.255.255.0"));
    EXPECT_EQ(v->sGateway, QStringLiteral("Gateway: 192.168.1.1"));
    EXPECT_EQ(v->sDNS, QStringLiteral("DNS: 8.8.8.8"));
    // Each space becomes a dot, so two adjacent spaces give two adjacent dots.
    EXPECT_EQ(InsertDot(QStringLiteral("1 2  3")), QStringLiteral("1.2..3"));
}

TEST_F(SupervisorTest, AReadThatFailsDoesNotOpenIt) {
    emu.injectFault("getmask", emu::Fault::status("ERR"));
    // Declining the 745 retry leads to the unstable message, and ShowModals returns nothing, so
    // the window does not open.
    q.answerMessage(ask::No); // 745
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(run(ShowModals));
    EXPECT_EQ(q.asked()[0].text, text(745));
    EXPECT_EQ(lastText(), kUnstable);
    EXPECT_EQ(asks(), (V{"getunique=0", "getmac=0", "getmask=0"}));
}

TEST_F(SupervisorTest, ResolutionIsCheckedWholeThenSetAndTheDisplayRestarts) {
    // Each pair is refused with a whole-numbers message before any request, including a width with
    // letters, a trailing letter, zero, a width too large, 17x3 and empty fields.
    for (const auto& [w, h] : std::vector<std::pair<const char*, const char*>>{
             {"abc", "32"}, {"128", "3x"}, {"0", "32"}, {"2000", "32"}, {"17", "3"}, {"", ""}}) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_EQ(run([&](auto& c) { return btnUstawResolutionClick(c, QString::fromLatin1(w), QString::fromLatin1(h)); }),
                  SupervisorResult::Stay)
            << w << "x" << h;
        EXPECT_TRUE(lastText().startsWith(QStringLiteral("Width and height must be whole numbers")));
    }
    EXPECT_TRUE(emu.requests().empty());

    q.clear();
    q.answerMessage(ask::Ok); // success
    q.answerMessage(ask::Ok); // 130
    // The leading space is accepted: " 192" is sent as 192.
    EXPECT_EQ(run([](auto& c) { return btnUstawResolutionClick(c, QStringLiteral(" 192"), QStringLiteral("64")); }),
              SupervisorResult::Close);
    EXPECT_EQ(q.asked()[0].text, QStringLiteral("Resolution send SUCCESSFULL!!! After that LED display will be restarted."));
    // The width is sent before the height, which is why a refused height can leave a new width in
    // place.
    EXPECT_EQ(asks(), (V{"setledx=192", "setledy=64"}));
    EXPECT_EQ(emu.state().width, 192);
    EXPECT_EQ(emu.state().height, 64);
    expectRestarted();
}

TEST_F(SupervisorTest, AWidthSetWithAHeightRefusedIsSaid) {
    // Only the height request fails, so the width is already 96. The window stays open, the
    // display is not restarted and the link stays online, while the height keeps the emulator's
    // own 32.
    emu.injectFault("setledy", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // 745
    q.answerMessage(ask::Ok);
    EXPECT_EQ(run([](auto& c) { return btnUstawResolutionClick(c, QStringLiteral("96"), QStringLiteral("16")); }),
              SupervisorResult::Stay);
    EXPECT_EQ(lastText(),
              QStringLiteral("I can't set Y resolution. Connection with LED is unstable. I must close this section.\r\n"
                             "The display's width has already been set to 96; its height was not changed."));
    EXPECT_EQ(emu.state().width, 96);
    EXPECT_EQ(emu.state().height, 32);
    EXPECT_EQ(emu.state().restarts, 0);
    EXPECT_TRUE(state.LEDOnline);

    emu.injectFault("setledx", emu::Fault::status("ERROR"));
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    run([](auto& c) { return btnUstawResolutionClick(c, QStringLiteral("96"), QStringLiteral("16")); });
    // A failure on the width reports X; only the start of the message is checked.
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("I can't set X resolution.")));
}

TEST_F(SupervisorTest, MacIsCheckedBeforeItIsSent) {
    q.answerMessage(ask::Ok);
    // A five-group address is refused with macRefusedText before anything is sent.
    EXPECT_EQ(run([](auto& c) { return Button1Click(c, QStringLiteral("00-11-22-33-44")); }), SupervisorResult::Stay);
    EXPECT_EQ(lastText(), macRefusedText());
    EXPECT_TRUE(emu.requests().empty());

    q.answerMessage(ask::Ok);
    q.answerMessage(ask::Ok);
    // A valid address closes the window, is stored by the emulator and restarts the display.
    EXPECT_EQ(run([](auto& c) { return Button1Click(c, QStringLiteral("0A-11-22-33-44-FF")); }),
              SupervisorResult::Close);
    EXPECT_EQ(emu.state().mac, "0A-11-22-33-44-FF");
    expectRestarted();
}

// Addresses no network card may carry are refused with their reason; the display keeps its own.
TEST_F(SupervisorTest, MacAddressesNoCardMayCarryAreRefused) {
    // All-zero, broadcast (in either case) and any address with the lowest bit of the first octet
    // set (01, 33, 0B) are group addresses, which a card may not carry.
    for (const char* mac : {"00-00-00-00-00-00", "FF-FF-FF-FF-FF-FF", "ff-ff-ff-ff-ff-ff",
                            "01-00-5E-00-00-FB", "33-33-00-00-00-01", "0B-11-22-33-44-55"}) {
        const QString m = QString::fromLatin1(mac);
        EXPECT_FALSE(macProblem(m).isEmpty()) << mac;
        q.answerMessage(ask::Ok);
        // Button1Click shows exactly the text that macProblem returns and keeps the window open.
        EXPECT_EQ(run([&m](auto& c) { return Button1Click(c, m); }), SupervisorResult::Stay) << mac;
        EXPECT_EQ(lastText(), macProblem(m)) << mac;
    }
    EXPECT_TRUE(macProblem(QStringLiteral("00-00-00-00-00-00")).contains(QStringLiteral("no network card")));
    EXPECT_TRUE(macProblem(QStringLiteral("FF-FF-FF-FF-FF-FF")).contains(QStringLiteral("broadcast")));
    EXPECT_TRUE(macProblem(QStringLiteral("01-00-5E-00-00-FB")).contains(QStringLiteral("multicast")));
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(emu.state().mac, "00-1A-2B-3C-4D-5E");
    // A locally administered unicast address (second-lowest bit) is a card's.
    EXPECT_TRUE(macProblem(QStringLiteral("02-11-22-33-44-55")).isEmpty());
    // Lowercase hex is accepted.
    EXPECT_TRUE(macProblem(QStringLiteral("00-1a-2b-3c-4d-5e")).isEmpty());
}

TEST_F(SupervisorTest, MacAndTypeFailuresKeepTheWindowOpen) {
    // A reply other than the expected status counts as a failure: the window stays open and shows
    // the MAC-specific unstable message.
    emu.injectFault("setmac", emu::Fault::status("OK")); // not "MACOK"
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    EXPECT_EQ(run([](auto& c) { return Button1Click(c, QStringLiteral("0A-11-22-33-44-FF")); }), SupervisorResult::Stay);
    EXPECT_EQ(lastText(), QStringLiteral("I can't set new MAC address. Connection with LED is unstable. I must close this section."));

    emu.injectFault("setledtype", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    // A refused type change keeps the window open and the link online, and the display is not
    // restarted.
    EXPECT_EQ(run([](auto& c) { return Button2Click(c, 2); }), SupervisorResult::Stay);
    EXPECT_EQ(lastText(), QStringLiteral("I can't set LED Type. Connection with LED is unstable. I must close this section."));
    EXPECT_TRUE(state.LEDOnline);
    EXPECT_EQ(emu.state().restarts, 0);
}

TEST_F(SupervisorTest, TypeRestartPlayAndUpgrade) {
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::Ok);
    EXPECT_EQ(run([](auto& c) { return Button2Click(c, 2); }), SupervisorResult::Close);
    EXPECT_EQ(q.asked()[0].text, QStringLiteral("LED Type send SUCCESSFULL!!! After that LED display will be restarted."));
    EXPECT_EQ(emu.state().ledType, 2);
    expectRestarted();

    q.answerMessage(ask::Ok);
    // The play command ends with a message naming the program and makes the emulator play it. A
    // failed play, once its retry is declined, ends with kUnstable.
    run([](auto& c) { btnProgramClick(c, 5); });
    EXPECT_EQ(lastText(), QStringLiteral("Playing 5 programm"));
    EXPECT_EQ(emu.state().playing, 5);
    emu.injectFault("play", emu::Fault::status("ERR"));
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    run([](auto& c) { btnProgramClick(c, 6); });
    EXPECT_EQ(lastText(), kUnstable);

    // The upgrade closes the window whatever the display answered.
    emu.injectFault("GoUpgrade", emu::Fault::status("ERR"));
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    // The window is told to close, and the operator to detect the display again, even though the
    // upgrade command failed.
    EXPECT_EQ(run(btnUpgradeClick), SupervisorResult::Close);
    EXPECT_EQ(lastText(), QStringLiteral("You must leave this section and repeat detect LED"));
}

TEST_F(SupervisorTest, CommandsThatClearTheProjectAskAboutUnsavedEditsFirst) {
    // With unsaved edits, each of the four commands asks 620 first. Answered No, each returns Stay
    // without sending anything, and Edycja stays set.
    state.Edycja = true;
    const std::function<SupervisorResult(SupervisorContext&)> commands[] = {
        [](auto& c) { return btnUstawResolutionClick(c, QStringLiteral("128"), QStringLiteral("32")); },
        [](auto& c) { return Button1Click(c, QStringLiteral("00-11-22-33-44-55")); },
        [](auto& c) { return Button2Click(c, 0); },
        btnRestartLEDClick,
    };
    for (const auto& f : commands) {
        q.clear();
        q.answerMessage(ask::No);
        EXPECT_EQ(run(f), SupervisorResult::Stay);
        EXPECT_EQ(lastText(), text(620));
    }
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(state.Edycja);

    q.clear();
    // Answering Yes lets the restart go ahead, and the window closes.
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    EXPECT_EQ(run(btnRestartLEDClick), SupervisorResult::Close);
    expectRestarted();
}

} // namespace
