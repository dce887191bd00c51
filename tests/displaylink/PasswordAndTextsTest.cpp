#include "tests/displaylink/DisplayFixture.h"

#include "base/core/Cp1250.h"

namespace {

// --- the password change, against a controller that really changes its password ---

class PasswordChange : public DisplayFixture {
protected:
    static QString pw(const char* s) { return QString::fromLatin1(s); }
    bool change(const char* current, const char* next, const char* retyped) {
        const std::size_t before = emu.requests().size();
        const bool r = commands->ChangePassword(pw(current), pw(next), pw(retyped));
        // The post does not wait for the controller: let it finish before looking.
        EXPECT_TRUE(emu.waitForRequests(before + 1));
        return r;
    }
};

TEST_F(PasswordChange, ChangedPasswordIsTakenOver) {
    EXPECT_FALSE(change("secret", "n3w-Pass.1", "n3w-Pass.1"));
    EXPECT_EQ(emu.password(), "n3w-Pass.1");
    const auto post = emu.requests().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, withNul("/config.cgi"));
    EXPECT_EQ(post.body, withNul("pg=configpass&psd=secret&pw1=n3w-Pass.1&pw2=n3w-Pass.1"));
    EXPECT_TRUE(
        post.raw.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 55\r\n"));

    q.answerMessage(ask::Ok);
    EXPECT_TRUE(commands->ChangePasswordGetInfo(pw("secret"), pw("n3w-Pass.1")));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, text(644));
    EXPECT_EQ(state.Password, pw("n3w-Pass.1"));
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(log, (QStringList{"repeat", "1", "0", "PASSOK"}));
    EXPECT_EQ(targets().back(), withNul("/ask.cgi?repeat=0"));
}

TEST_F(PasswordChange, RefusedChangeKeepsTheOldPassword) {
    state.LEDOnline = true;
    EXPECT_FALSE(change("secret", "abcdef", "abcdeX")); // the controller refuses a mismatch
    EXPECT_EQ(emu.password(), "secret");

    q.answerMessage(ask::No); // the old one still works: stop checking
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(commands->ChangePasswordGetInfo(pw("secret"), pw("abcdef")));
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[0].text, text(1453));
    EXPECT_EQ(q.asked()[0].message.buttons, ask::Buttons::YesNo);
    EXPECT_EQ(q.asked()[1].text, text(645));
    EXPECT_EQ(state.Password, pw("secret"));
    EXPECT_TRUE(state.LEDOnline);
    // The new password was tried a few times, pausing between the tries, before the old one.
    EXPECT_EQ(pauses, std::vector<int>(4, 500));
    const auto r = emu.requests();
    ASSERT_EQ(r.size(), 1u + 5 + 1);
    EXPECT_FALSE(r[5].authorized);
    EXPECT_TRUE(r[6].authorized);
}

TEST_F(PasswordChange, NeitherPasswordWorksEndsTheConnection) {
    state.LEDOnline = true;
    EXPECT_FALSE(change("wrong1", "abcdef", "abcdef")); // refused: 401 to the post
    EXPECT_EQ(emu.password(), "secret");
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(commands->ChangePasswordGetInfo(pw("wrong1"), pw("abcdef")));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, text(646) + QStringLiteral("\r\n") + text(1452));
    // Neither password is known to work: the program does not go on with the old one.
    EXPECT_FALSE(state.LEDOnline);
    // The new one is tried once more after the old one failed, in case the change came between.
    const auto r = emu.requests();
    ASSERT_EQ(r.size(), 1u + 5 + 1 + 1);
}

// A controller that takes the new password only after the first round of checks: the
// operator is asked, the check goes on, and the new password is taken when it works.
TEST_F(PasswordChange, AChangeAppliedLateIsWaitedForAndTaken) {
    emu.setPasswordLag(8);
    change("secret", "later-1", "later-1");
    q.answerMessage(ask::Yes); // keep checking
    q.answerMessage(ask::Ok);
    EXPECT_TRUE(commands->ChangePasswordGetInfo(pw("secret"), pw("later-1")));
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[0].text, text(1453));
    EXPECT_EQ(q.asked()[1].text, text(644));
    EXPECT_EQ(state.Password, pw("later-1"));
    EXPECT_EQ(emu.password(), "later-1");
}

// Once the exchange's time is used up the check ends without asking.
TEST_F(PasswordChange, PastTheExchangesTimeTheCheckEndsWithoutAsking) {
    CommandTimings t;
    t.request = HttpTimeouts{2000, 5000, 1500};
    t.pause = [this](int ms) { pauses.push_back(ms); };
    commands = std::make_unique<DisplayCommands>(state, q, t);
    emu.setPasswordLag(50);
    change("secret", "later-2", "later-2");
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(commands->ChangePasswordGetInfo(pw("secret"), pw("later-2")));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, text(645));
    EXPECT_EQ(state.Password, pw("secret"));
}

TEST_F(PasswordChange, SlowControllerStillEndsWithTheNewPassword) {
    emu.setPasswordLag(2);
    change("secret", "later-1", "later-1");
    q.answerMessage(ask::Ok);
    EXPECT_TRUE(commands->ChangePasswordGetInfo(pw("secret"), pw("later-1")));
    EXPECT_EQ(q.asked()[0].text, text(644));
    EXPECT_EQ(state.Password, pw("later-1"));
    EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(PasswordChange, PasswordsTheFormCannotCarryAreRefusedBeforePosting) {
    const char* bad[][3] = {{"secret", "new pass", "new pass"},
                            {"secret", "a&pw1=b", "a&pw1=b"},
                            {"secret", "", ""},
                            {"sec ret", "abcdef", "abcdef"},
                            {"secret", "abcdef", "abc%66"}};
    for (const auto& b : bad) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(commands->ChangePassword(pw(b[0]), pw(b[1]), pw(b[2])));
        ASSERT_EQ(q.asked().size(), 1u);
        EXPECT_TRUE(q.asked()[0].text.startsWith(text(646)));
        // Nothing was posted for a new password like that, so there is nothing to check.
        if (!isCarriablePassword(pw(b[1]))) {
            EXPECT_FALSE(commands->ChangePasswordGetInfo(pw(b[0]), pw(b[1]))) << b[1];
        }
        EXPECT_EQ(q.asked().size(), 1u);
    }
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(commands->ChangePassword(QString::fromUtf8("zażółć"), pw("abcdef"), pw("abcdef")));
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(state.Password, pw("secret"));
    EXPECT_TRUE(isCarriablePassword(pw("Az09-_.")));
}

TEST_F(DisplayFixture, RestartPost) {
    commands->GoRestartLED();
    ASSERT_TRUE(emu.waitForRequests(1));
    EXPECT_EQ(emu.state().restarts, 1);
    const auto r = emu.requests()[0];
    EXPECT_EQ(r.target, withNul("/config.cgi"));
    EXPECT_EQ(r.body, withNul("pg=configpass&restart=0"));
    EXPECT_TRUE(r.authorized);
    // Nothing is asked whatever happens to the post.
    emu.injectFault("config.cgi", emu::Fault::of(emu::Fault::Kind::NoReply));
    commands->GoRestartLED();
    EXPECT_TRUE(q.asked().empty());
}

// --- stored texts ---

TEST_F(DisplayFixture, StoredTextTravelsWithBarsForSpaces) {
    const QString polish = QString::fromUtf8("Zażółć gęślą");
    EXPECT_TRUE(commands->PutEpromText(3, polish));
    EXPECT_EQ(targets().back(), QByteArray("/ask.cgi?textnr=3&texts=Za\xbf\xf3\xb3\xe6|g\xea\x9c\x6c\xb9"));
    EXPECT_EQ(emu.state().texts[3], cp1250::encode(polish));
    EXPECT_EQ(commands->GetEpromText(3), polish);
    EXPECT_EQ(targets().back(), "/ask.cgi?texta=3");

    EXPECT_TRUE(commands->PutEpromText(0, QStringLiteral("   ")));
    EXPECT_EQ(targets().back(), "/ask.cgi?textnr=0&texts=|||");
    // "=" and "%" are carried as they are.
    EXPECT_TRUE(commands->PutEpromText(1, QStringLiteral("50%=pół")));
    EXPECT_EQ(targets().back(), "/ask.cgi?textnr=1&texts=50%=p\xf3\xb3");
    EXPECT_TRUE(q.asked().empty());
}

// A controller that keeps each space as the "|" it travelled as: the text reads back with its
// spaces, and can be saved again after an edit.
TEST_F(DisplayFixture, StoredTextKeptWithBarsReadsBackWithSpaces) {
    emu.update([](emu::ControllerState& s) { s.textsKeepBars = true; });
    const QString text = QString::fromUtf8("Dzień  dobry");
    EXPECT_TRUE(commands->PutEpromText(3, text));
    EXPECT_EQ(emu.state().texts[3], "Dzie\xf1||dobry");
    EXPECT_EQ(commands->GetEpromText(3), text);
    EXPECT_TRUE(uncarriableTextCharacters(*commands->GetEpromText(3)).isEmpty());
    EXPECT_TRUE(commands->PutEpromText(3, *commands->GetEpromText(3) + QStringLiteral(" !")));
    EXPECT_TRUE(q.asked().empty());
}

TEST_F(DisplayFixture, StoredTextWithCharactersThatCannotTravelIsRefused) {
    const QString bad[] = {QStringLiteral("a&texts=b"), QStringLiteral("a#b"), QStringLiteral("a|b"),
                           QStringLiteral("line\r\nHost: x"), QString::fromUtf8("€ ok, 中 not")};
    for (const auto& t : bad) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(commands->PutEpromText(2, t)) << t.toStdString();
        ASSERT_EQ(q.asked().size(), 1u);
        EXPECT_EQ(q.asked()[0].message.icon, ask::Icon::Warning);
    }
    EXPECT_TRUE(q.asked()[0].text.contains(u'中'));
    EXPECT_FALSE(q.asked()[0].text.contains(u'€'));
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(DisplayFixture, StoredTextFailures) {
    emu.injectFault("textnr", emu::Fault::status("ERR"));
    EXPECT_FALSE(commands->PutEpromText(1, QStringLiteral("x")));

    using K = emu::Fault::Kind;
    auto quick = make(200);
    // The reply rule holds here too: an "ERROR" reply, or one without its status line, gives
    // no text even when it has a second line.
    const emu::Fault faults[] = {emu::Fault::body("texta\r\n"),
                                 emu::Fault::body("texta\r\nHello"),
                                 emu::Fault::body("texta\r\n-\r\n\r\nERROR\r\n"),
                                 emu::Fault::status("ERROR"),
                                 emu::Fault::of(K::NotFound),
                                 emu::Fault::of(K::Unauthorized),
                                 emu::Fault::of(K::NoReply),
                                 emu::Fault::of(K::Close)};
    for (const auto& f : faults) {
        emu.injectFault("texta", f);
        EXPECT_EQ(quick->GetEpromText(1), std::nullopt) << int(f.kind) << " " << f.data.toStdString();
    }
    emu.injectFault("texta", emu::Fault::body("texta\r\nHello\r\n\r\nOK\r\n"));
    EXPECT_EQ(commands->GetEpromText(1), QStringLiteral("Hello"));
    EXPECT_TRUE(q.asked().empty());
}

// --- host name ---

TEST_F(DisplayFixture, HostNameOutsideTheAllowedCharactersIsRefused) {
    for (const char* name : {"Hall 01", "Hall.01", "Hall&x=1", ""}) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(commands->SendLED_SetHostName(QString::fromLatin1(name))) << name;
        ASSERT_EQ(q.asked().size(), 1u);
        EXPECT_EQ(q.asked()[0].text, text(702) + QStringLiteral("\r\n") + QString::fromLatin1(znaki));
    }
    q.clear();
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(commands->SendLED_SetHostName(QString::fromUtf8("Łódź1")));
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_EQ(QByteArray(znaki).size(), 64);
}

// --- commands at a display being connected ---

TEST_F(DisplayFixture, LedGetDataUsesTheGivenDisplayAndFillsTheAnswer) {
    state.Password = QStringLiteral("not this one");
    state.LEDIPStr = QStringLiteral("000.000.000.000:65535");
    tLedSkan skan;
    skan.IPs = QString::fromLatin1(emu.addressText());
    skan.User = QString::fromLatin1(kUser);
    skan.Pass = QString::fromLatin1(kPassword);
    tLedAnswer a;
    EXPECT_TRUE(commands->LEDGetData("version=0", skan, a));
    EXPECT_EQ(a.str0, QStringLiteral("version"));
    EXPECT_EQ(a.str1, QStringLiteral("104"));
    EXPECT_EQ(a.str2, QStringLiteral("CPU LPC 72MHz"));
    EXPECT_EQ(a.str3, QStringLiteral("OK"));

    // A failure empties all four lines.
    emu.injectFault("gethostname", emu::Fault::status("NO"));
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->LEDGetData("gethostname=0", skan, a));
    EXPECT_EQ(a.str0 + a.str1 + a.str2 + a.str3, QString());

    // setmac needs "MACOK", which LEDGetData does not take.
    q.clear();
    q.answerMessage(ask::No);
    EXPECT_FALSE(commands->LEDGetData("setmac=00-1A-2B-3C-4D-5F", skan, a));
    expectOneRetryQuestion(text(745));
}

TEST_F(DisplayFixture, MacThatIsNotSixHexPairsIsNotSent) {
    tLedSkan skan;
    skan.IPs = QString::fromLatin1(emu.addressText());
    skan.User = QString::fromLatin1(kUser);
    skan.Pass = QString::fromLatin1(kPassword);
    tLedAnswer a;
    for (const char* mac :
         {"00-1A-2B-3C-4D", "00:1A:2B:3C:4D:5E", "00-1A-2B-3C-4D-5G", "00-1A-2B-3C-4D-5E&ip=1"}) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(commands->LEDGetMACData(QByteArray("setmac=") + mac, skan, a)) << mac;
        EXPECT_EQ(q.asked().size(), 1u);
    }
    EXPECT_TRUE(emu.requests().empty());
    EXPECT_TRUE(isMacText(QStringLiteral("0a-1B-2c-3D-4e-5F")));
}

} // namespace
