// Choosing a display from the display menu: what is asked, what the program adopts from the
// display, and what it refuses; the project is replaced only by a connection that happens.
#include "tests/displaylink/SearchFixture.h"

#include "displaylink/core/DisplayPasswords.h"
#include "project/core/Schedule.h"

namespace {

using Kind = ScriptedQuestions::Kind;

class Connect : public SearchFixture {
protected:
    struct ViewLog {
        std::vector<bool> menus;
        QStringList captions;
        int shownConnected = 0;
        int shownDisconnected = 0;
        int defaultTypes = 0;
        TLedType typeAtDefaults = ltRGB4096;
    };

    void SetUp() override {
        SearchFixture::SetUp();
        // A project with unsaved edits, made for another display.
        TabPRG_AllClear(st, stText, QStringLiteral("mine"));
        TabPRG_AddNew(st, stText, QStringLiteral("second"));
        st.Edycja = true;
        st.LedX = 128;
        st.LedY = 32;
        st.LedType = ltRGB4096;
    }

    ConnectContext connectContext() {
        ConnectContext c{findContext(), {}};
        c.view.displayMenu = [this](bool on) { view.menus.push_back(on); };
        c.view.caption = [this](const QString& t) { view.captions << t; };
        c.view.showConnected = [this](const tLedSkan&) { ++view.shownConnected; };
        c.view.showDisconnected = [this] { ++view.shownDisconnected; };
        c.view.setDefaultLedType = [this] {
            ++view.defaultTypes;
            view.typeAtDefaults = st.LedType;
        };
        return c;
    }

    // Answers up to the password: the edits given up, the automatic search, the only display.
    void answerSearch(const QString& password) {
        q.answerMessage(ask::Yes); // unsaved edits
        chooseAutomatic();
        q.answerTask(101, 200);
        passwords.answerPassword(password);
    }

    void expectNothingAdopted(const QString& reason) {
        EXPECT_FALSE(st.LEDOnline);
        EXPECT_EQ(st.LedX, 128);
        EXPECT_EQ(st.LedY, 32);
        EXPECT_EQ(st.LedType, ltRGB4096);
        EXPECT_TRUE(st.Edycja) << "the edits survive";
        EXPECT_EQ(st.Schedule.TabPRG_Count, 2);
        EXPECT_EQ(st.Schedule.TabPRG[0].pname, QStringLiteral("mine"));
        EXPECT_EQ(st.LEDIPStr, QStringLiteral("000.000.000.000:65535"));
        EXPECT_TRUE(st.Password.isEmpty());
        EXPECT_EQ(view.menus, std::vector<bool>{false});
        EXPECT_EQ(view.captions, QStringList{QStringLiteral("Pelorit - ") + text(687)});
        EXPECT_EQ(view.shownDisconnected, 1);
        EXPECT_EQ(view.shownConnected, 0);
        ASSERT_FALSE(q.asked().empty());
        const auto& last = q.asked().back();
        EXPECT_EQ(last.kind, Kind::Message);
        EXPECT_EQ(last.text, reason.isEmpty() ? text(627) : reason + QStringLiteral("\r\n") + text(627));
    }

    ViewLog view;
};

TEST_F(Connect, AdoptsSizeNameVersionAndTypeOfTheChosenDisplay) {
    auto& hall = addDisplay("127.0.0.2", "Hall", 160, 16);
    hall.update([](emu::ControllerState& s) {
        s.ledType = 2;
        s.version = 150;
        s.cpu = "ARM 100MHz";
    });
    searchFinds(hall);
    answerSearch(QStringLiteral("secret"));
    q.answerMessage(ask::Ok); // the connection message
    TLedType typeAtFetch = ltRGB4096;
    int fetches = 0;
    link.hooks.ShowLedStatus = [&] {
        ++fetches;
        typeAtFetch = st.LedType;
        Clear_tabPRG(st);
    };

    auto c = connectContext();
    ASSERT_TRUE(mnWybierzEkranClick(c));

    const QString address = QStringLiteral("127.0.0.2:%1").arg(hall.port());
    const auto& shown = q.asked().back();
    EXPECT_EQ(shown.kind, Kind::Message);
    EXPECT_EQ(shown.text, text(621) + QStringLiteral(" Hall IP:") + address + QStringLiteral("\r\n") +
                              text(622) + QStringLiteral(" 160x16 ") + text(623) + QStringLiteral("\r\n") +
                              text(624) + QStringLiteral(" 1.5\r\n") + text(625) +
                              QStringLiteral(" ARM 100MHz\r\n\r\n") + text(626));

    EXPECT_TRUE(st.LEDOnline);
    EXPECT_FALSE(st.Edycja);
    EXPECT_EQ(st.LedX, 160);
    EXPECT_EQ(st.LedY, 16);
    EXPECT_EQ(st.LedType, ltR8);
    EXPECT_EQ(st.InfoHeader.LedType, ltR8);
    EXPECT_EQ(st.VersionLed, 150);
    EXPECT_EQ(st.CPU_LED, QStringLiteral("ARM 100MHz"));
    EXPECT_EQ(st.Password, QStringLiteral("secret"));
    EXPECT_EQ(st.LEDIP, (IPv4Bytes{127, 0, 0, 2}));
    EXPECT_EQ(st.LEDIPPORT, hall.port());
    EXPECT_EQ(st.LEDIPStr, address);

    // The colour depth was known before the project was fetched, and the defaults follow it.
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(typeAtFetch, ltR8);
    EXPECT_EQ(view.typeAtDefaults, ltR8);
    EXPECT_EQ(view.menus, std::vector<bool>{true});
    // Shown before the fetch's questions, and again once the project is in.
    EXPECT_EQ(view.shownConnected, 2);
    EXPECT_EQ(view.captions, QStringList(2, text(628) + QStringLiteral(" Hall IP:") + address));

    std::vector<QByteArray> commands;
    for (const auto& r : hall.requests())
        commands.push_back(r.command);
    EXPECT_EQ(commands, (std::vector<QByteArray>{"dimmension", "gethostname", "version", "getledtype"}));
    EXPECT_EQ(q.pending(), 0u);
}

TEST_F(Connect, WithoutAFetchTheDisplayGetsAFreshProjectOfItsSize) {
    auto& hall = addDisplay("127.0.0.2", "Hall", 64, 16);
    searchFinds(hall);
    answerSearch(QStringLiteral("secret"));
    q.answerMessage(ask::Ok);
    auto c = connectContext();
    ASSERT_TRUE(mnWybierzEkranClick(c));
    EXPECT_TRUE(st.LEDOnline); // the fresh project's reset does not undo the connection
    EXPECT_EQ(st.Schedule.TabPRG_Count, 1);
    EXPECT_EQ(st.Schedule.TabPRG_Select, 0);
    EXPECT_EQ(st.LedX, 64);
    EXPECT_EQ(view.menus.back(), true);
}

TEST_F(Connect, AWrongPasswordConnectsNothingAndKeepsTheEdits) {
    auto& hall = addDisplay("127.0.0.2");
    searchFinds(hall);
    answerSearch(QStringLiteral("wrong"));
    q.answerMessage(ask::Ok); // refused, so not connected: one box
    auto c = connectContext();
    EXPECT_FALSE(mnWybierzEkranClick(c));

    // No retry question: trying again would send the same password.
    ASSERT_EQ(q.asked().size(), 4u); // the edits, the search, the choice, then one message
    EXPECT_EQ(q.asked()[3].text, credentialsRefusedText() + QStringLiteral("\r\n") + text(627));
    EXPECT_EQ(hall.requests().size(), 1u);
    EXPECT_FALSE(hall.requests()[0].authorized);
    expectNothingAdopted(credentialsRefusedText());
    // A refused password is not remembered.
    EXPECT_TRUE(rememberedPassword(secrets, st, QStringLiteral("127.0.0.2:%1").arg(hall.port())).isEmpty());
}

// The web user name is asked beside the password, sent, adopted with the connection and
// offered again for that display (not for another one, which gets the last one used).
TEST_F(Connect, TheUserNameIsAskedSentAndRememberedForItsDisplay) {
    auto& hall = addDisplay("127.0.0.2");
    hall.setCredentials("operator", kPassword);
    searchFinds(hall);
    q.answerMessage(ask::Yes); // unsaved edits
    chooseAutomatic();
    q.answerTask(101, 200);
    passwords.answerCredentials(QStringLiteral("operator"), QStringLiteral("secret"));
    q.answerMessage(ask::Ok);
    auto c = connectContext();
    ASSERT_TRUE(mnWybierzEkranClick(c));
    EXPECT_EQ(passwords.asked().back().user, QString::fromLatin1(kUser)); // the last one used
    EXPECT_EQ(st.UserName, QStringLiteral("operator"));
    for (const auto& r : hall.requests())
        EXPECT_TRUE(r.authorized) << r.target.constData();

    const QString address = QStringLiteral("127.0.0.2:%1").arg(hall.port());
    EXPECT_EQ(secrets.read(displayUserKey(address)), QStringLiteral("operator"));
    st.UserName = QStringLiteral("someone-else");
    EXPECT_EQ(rememberedCredentials(secrets, st, address).user, QStringLiteral("operator"));
    EXPECT_EQ(rememberedCredentials(secrets, st, QStringLiteral("127.0.0.9")).user,
              QStringLiteral("someone-else"));
}

TEST_F(Connect, ASizeThePackersCannotCarryIsRefused) {
    const struct { int w, h; } sizes[] = {{0, 32}, {7, 7}, {2048, 32}, {128, -8}};
    int round = 0;
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        displays.clear();
        q.clear();
        view = {};
        expectAnswers(1, ++round);
        auto& odd = addDisplay("127.0.0.2", "Odd", size.w, size.h);
        searchFinds(odd);
        answerSearch(QStringLiteral("secret"));
        q.answerMessage(ask::Ok);
        auto c = connectContext();
        EXPECT_FALSE(mnWybierzEkranClick(c));
        expectNothingAdopted(
            QString::fromUtf8("Wyświetlacz podaje rozdzielczość %1 x %2, z którą program nie może pracować.")
                .arg(size.w)
                .arg(size.h));
        for (const auto& r : odd.requests())
            EXPECT_NE(r.command, "getledtype");
    }
}

TEST_F(Connect, AColourDepthThatCannotBeReadIsRefused) {
    auto& hall = addDisplay("127.0.0.2");
    hall.update([](emu::ControllerState& s) { s.ledType = 7; });
    searchFinds(hall);
    answerSearch(QStringLiteral("secret"));
    q.answerMessage(ask::No); // the colour depth's retry question
    q.answerMessage(ask::Ok);
    auto c = connectContext();
    EXPECT_FALSE(mnWybierzEkranClick(c));
    expectNothingAdopted(QString::fromUtf8("Nie udało się odczytać typu wyświetlacza (liczby kolorów)."));
}

TEST_F(Connect, ACancelledSearchLosesNoEditsAndReducesTheMenu) {
    addDisplay("127.0.0.2");
    q.answerMessage(ask::Yes); // unsaved edits
    q.answerTask(100);         // the search dialog cancelled
    q.answerMessage(ask::Ok);
    auto c = connectContext();
    EXPECT_FALSE(mnWybierzEkranClick(c));
    expectNothingAdopted({});
    EXPECT_EQ(q.asked()[0].text, text(620));
}

TEST_F(Connect, AConnectedDisplayIsReconfiguredOnlyWhenTheOperatorAgrees) {
    st.LEDOnline = true;
    st.Edycja = false;
    q.answerMessage(ask::No);
    auto c = connectContext();
    EXPECT_FALSE(mnWybierzEkranClick(c));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].message.caption, text(132));
    EXPECT_EQ(q.asked()[0].message.buttons, ask::Buttons::YesNo);
    EXPECT_TRUE(st.LEDOnline);
    EXPECT_TRUE(view.menus.empty());

    // Kept edits are the operator's to give up as well.
    q.clear();
    st.Edycja = true;
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::No); // 620: keep them
    EXPECT_FALSE(mnWybierzEkranClick(c));
    EXPECT_EQ(q.asked().size(), 2u);
    EXPECT_TRUE(st.Edycja);
    EXPECT_TRUE(st.LEDOnline);
}

TEST_F(Connect, TypedAddresses) {
    auto& hall = addDisplay("127.0.0.2", "Hall", 128, 32);
    const QString good = QStringLiteral("127.0.0.2:%1").arg(hall.port());
    const struct {
        QString typed;
        bool connects;
    } cases[] = {
        {good, true},
        {QStringLiteral("127.0.0:%1").arg(hall.port()), false},
        {QStringLiteral("127.0.0.258:%1").arg(hall.port()), false}, // no wrap to 2
        {QStringLiteral("127.0.0.2:%1").arg(hall.port() + 65536), false},
        {QString(), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        q.clear();
        view = {};
        st.LEDOnline = false;
        st.Edycja = false;
        chooseManual();
        passwords.answerAddress(k.typed, QStringLiteral("secret"));
        if (!k.connects) q.answerMessage(ask::Ok); // 616
        q.answerMessage(ask::Ok);                  // connected, or not
        auto c = connectContext();
        EXPECT_EQ(mnWybierzEkranClick(c), k.connects);
        if (k.connects) {
            EXPECT_EQ(st.LEDIPStr, good);
            EXPECT_EQ(st.LEDIPPORT, hall.port());
        } else {
            ASSERT_GE(q.asked().size(), 3u);
            EXPECT_EQ(q.asked()[1].text, text(616));
        }
    }
    // The manual entry starts from the last display and its password.
    ASSERT_FALSE(passwords.asked().empty());
    EXPECT_EQ(passwords.asked().back().address, good);
    EXPECT_EQ(passwords.asked().back().password, QStringLiteral("secret"));
}

TEST_F(Connect, APasswordIsOfferedOnlyToTheDisplayItBelongsTo) {
    auto& hall = addDisplay("127.0.0.2", "Hall");
    auto& lobby = addDisplay("127.0.0.3", "Lobby");
    lobby.setCredentials(kUser, "other-pw");
    const QString hallAddress = QStringLiteral("127.0.0.2:%1").arg(hall.port());
    const QString lobbyAddress = QStringLiteral("127.0.0.3:%1").arg(lobby.port());
    rememberCredentials(secrets, st, hallAddress, {QString::fromLatin1(kUser), QStringLiteral("secret")});
    expectAnswers(1, 2);

    // The lobby answers too; its prompt is not preset with the hall's password.
    searchFinds(lobby);
    st.Edycja = false;
    chooseAutomatic();
    q.answerTask(101, 201);
    passwords.answerPassword(QStringLiteral("other-pw"));
    q.answerMessage(ask::Ok);
    auto c = connectContext();
    ASSERT_TRUE(mnWybierzEkranClick(c));
    EXPECT_EQ(passwords.asked().back().password, QString());

    // Back to the hall: its own password is offered again, not the lobby's.
    expectAnswers(2, 4);
    searchFinds(hall);
    q.answerMessage(ask::Yes); // reconfigure
    chooseAutomatic();
    q.answerTask(101, 200);
    passwords.answerPassword(QStringLiteral("secret"));
    q.answerMessage(ask::Ok);
    ASSERT_TRUE(mnWybierzEkranClick(c));
    EXPECT_EQ(passwords.asked().back().password, QStringLiteral("secret"));

    // Typed by hand: the preset password belongs to the preset address (the last display,
    // the hall). Another address typed without touching the password takes that display's own.
    q.answerMessage(ask::Yes);
    chooseManual();
    passwords.answerAddress(lobbyAddress, QStringLiteral("secret"), false);
    q.answerMessage(ask::Ok);
    ASSERT_TRUE(mnWybierzEkranClick(c));
    EXPECT_EQ(passwords.asked().back().address, hallAddress);
    EXPECT_EQ(passwords.asked().back().password, QStringLiteral("secret"));
    EXPECT_EQ(st.Password, QStringLiteral("other-pw"));
    for (const auto& r : lobby.requests())
        EXPECT_TRUE(r.authorized) << r.target.constData();
}

} // namespace
