// The search against emulated displays on loopback: the listener, the answers it keeps, the
// choice among them, and the first queries of the chosen display.
#include "tests/displaylink/SearchFixture.h"

#include "displaylink/core/DiscoveryLine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Kind = ScriptedQuestions::Kind;

// Appends one NUL byte, because the display emulator records request targets with a trailing
// terminator; the three targets in FindsOneDisplayAndReadsIt are compared in this form.
QByteArray nul(const char* s) {
    return QByteArray(s) + '\0';
}

// An empty subclass, so these tests share SearchFixture's members (server, link, st, q, passwords,
// status, secrets) under their own suite name.
class DiscoverySearch : public SearchFixture {};

// A second server on the running listener's port must fail to start and name that port in its
// reason. A raw socket must not get the port either, and the first listener must stay up through
// both attempts.
TEST_F(DiscoverySearch, TheListenerHoldsItsPortAlone) {
    // Copies the live settings so the port taken from the running server is the only thing that
    // clashes.
    DiscoverySettings same = link.discovery;
    same.listenPort = server->listenPort();
    DiscoveryServer second(same, {});
    EXPECT_FALSE(second.start());
    QString why;
    EXPECT_FALSE(second.isListening(&why));
    // The reason must contain the port as text: a listenPort of 40000, for example, needs "40000"
    // somewhere in it. The reason is streamed so a failure shows it.
    EXPECT_TRUE(why.contains(QString::number(same.listenPort))) << why.toStdString();

    // Not even a socket that asks for address sharing gets in.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // SO_REUSEADDR is switched on before bind, since the option only counts for binds made after
    // it is set.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(server->listenPort());
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A nonzero result means the bind was refused, so the listener keeps the port to itself even
    // against a socket that asks to share it.
    EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ::close(fd);
    // With nullptr no reason is wanted, only the state.
    EXPECT_TRUE(server->isListening(nullptr));
}

TEST_F(DiscoverySearch, FindsOneDisplayAndReadsIt) {
    // 160 and 16 return as LedSkan.X and LedSkan.Y, and in the caption as "X: 160x Y: 16".
    auto& hall = addDisplay("127.0.0.2", "Hall", 160, 16);
    // The version query reports these values, and they land in LedSkan.Version and LedSkan.CPU.
    hall.update([](emu::ControllerState& s) {
        s.version = 104;
        s.cpu = "CPU LPC 72MHz";
    });
    searchFinds(hall);
    chooseAutomatic();
    // Answers are queued before ToFindLED runs and used in order. This one answers the choice
    // dialog with button 101 and radio 200, the id of the first listed display; the next test
    // picks the second with 201.
    q.answerTask(101, 200);
    // The password for the chosen display, later found in both the secret store and the settings.
    passwords.answerPassword(QStringLiteral("secret"));

    auto c = findContext();
    // ASSERT, because every check below reads state that is only set when the search succeeds.
    ASSERT_TRUE(ToFindLED(c));

    // Dialogs are found by name among those shown. The search dialog offers two radios and
    // defaults to 200.
    const auto* search = task("DialogSzukajLED");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->task.title, text(783));
    EXPECT_EQ(search->task.radios.size(), 2u);
    EXPECT_EQ(search->task.defaultRadio, 200);
    const auto* choice = task("dialogFindedLED");
    ASSERT_TRUE(choice);
    // With a single display the choice uses texts 742 and 743. With several, the next test expects
    // 739, 740 and 741 instead.
    EXPECT_EQ(choice->task.content, text(742) + u':');
    EXPECT_EQ(choice->task.instruction, text(743));
    ASSERT_EQ(choice->task.radios.size(), 1u);
    // The caption shows the address without its port, unlike LedSkan.IPs below.
    EXPECT_EQ(choice->task.radios[0].caption, text(738) + QStringLiteral(": Hall IP: 127.0.0.2 ") +
                                                  text(622) + QStringLiteral(" X: 160x Y: 16 ") + text(623));

    const tLedSkan& led = link.LedSkan;
    // IPs keeps address and port as one string, while IP holds the four address bytes.
    const QString address = QStringLiteral("127.0.0.2:%1").arg(hall.port());
    EXPECT_EQ(led.IP, (IPv4Bytes{127, 0, 0, 2}));
    EXPECT_EQ(led.Port, hall.port());
    EXPECT_EQ(led.IPs, address);
    EXPECT_EQ(led.X, 160);
    EXPECT_EQ(led.Y, 16);
    EXPECT_EQ(led.Host, QStringLiteral("Hall"));
    EXPECT_EQ(led.CPU, QStringLiteral("CPU LPC 72MHz"));
    // Version is compared as a floating value; 104 comes from the emulator state set above.
    EXPECT_FLOAT_EQ(led.Version, 104);
    EXPECT_EQ(led.Pass, QStringLiteral("secret"));

    std::vector<QByteArray> targets;
    for (const auto& r : hall.requests())
        targets.push_back(r.target);
    // Exactly three queries go to the chosen display, in this order, each ending with NUL.
    EXPECT_EQ(targets, (std::vector<QByteArray>{nul("/ask.cgi?dimmension=0"), nul("/ask.cgi?gethostname=0"),
                                                nul("/ask.cgi?version=0")}));
    // Remembered for this display only, and as the last display of the settings.
    EXPECT_EQ(secrets.read(QStringLiteral("display-password@") + address), QStringLiteral("secret"));
    EXPECT_EQ(st.LedIP_FileINI, address);
    EXPECT_EQ(st.LedPAss_FileIni, QStringLiteral("secret"));

    // The progress ran through the 101 steps and the bar was left idle.
    ASSERT_GE(status.progress.size(), 102u);
    EXPECT_EQ(status.activities.front(), text(737));
    EXPECT_EQ(status.activities.back(), QStringLiteral("-"));
    EXPECT_EQ(status.progress.back(), 0);
    // 100 must appear somewhere, so the bar reached full before it was reset.
    EXPECT_NE(std::find(status.progress.begin(), status.progress.end(), 100), status.progress.end());
    // No scripted answer is left over, so every expected dialog was shown and answered.
    EXPECT_EQ(q.pending(), 0u);
    EXPECT_EQ(passwords.pending(), 0u);
}

TEST_F(DiscoverySearch, SeveralDisplaysEachListedOnceThoughTheyAnswerTwice) {
    auto& hall = addDisplay("127.0.0.2", "Hall", 128, 32);
    auto& lobby = addDisplay("127.0.0.3", "Lobby", 64, 16);
    emu::DiscoveryFaults twice;
    twice.repeats = 2;
    setFaults(twice);
    // Two displays each answering twice give 4 answers to the first search, and st.FindedLED later
    // holds all 4.
    expectAnswers(1, 4);
    searchFinds(lobby);

    chooseAutomatic();
    // The choice lists each display once, in the order of their first answers.
    q.answerTask(101, 201);
    passwords.answerPassword(QStringLiteral("secret"));
    auto c = findContext();
    ASSERT_TRUE(ToFindLED(c));

    const auto* choice = task("dialogFindedLED");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->task.content, text(739) + u':');
    EXPECT_EQ(choice->task.instruction, text(740));
    EXPECT_EQ(choice->task.title, text(741));
    QStringList hosts;
    // Takes the word after the first space, which is the host in captions of the form checked in
    // the previous test.
    for (const auto& r : choice->task.radios)
        hosts << r.caption.section(u' ', 1, 1);
    EXPECT_EQ(hosts, (QStringList{"Hall", "Lobby"}));
    // The raw list keeps the duplicates; only the choice dialog lists each display once.
    EXPECT_EQ(st.FindedLED.size(), 4); // every answer was received
    // Radio ids follow the listed order from 200, so 201 selects Lobby.
    EXPECT_EQ(choice->task.radios[1].id, 201);

    EXPECT_EQ(link.LedSkan.Host, QStringLiteral("Lobby"));
    EXPECT_EQ(link.LedSkan.IP, (IPv4Bytes{127, 0, 0, 3}));
    EXPECT_EQ(link.LedSkan.X, 64);
    // Only the chosen display is queried: Lobby gets its three reads and Hall gets nothing.
    EXPECT_TRUE(hall.requests().empty());
    EXPECT_EQ(lobby.requests().size(), 3u);
}

TEST_F(DiscoverySearch, SpoofedAndMalformedAnswersAreSkippedAndTheSearchGoesOn) {
    auto& hall = addDisplay("127.0.0.2", "Hall");
    emu::DiscoveryFaults f;
    f.advertisedAddress = "127.0.0.9"; // its own line names another machine
    // In order these are: a non-numeric width, a line cut after the host, text with no HELO
    // prefix, a three-part address, and one well-formed line from the sender's own address.
    f.extraLines = {"HELO|127.0.0.2[Bad](wide){32}", "HELO|127.0.0.2[Short", "rubbish",
                    "HELO|127.0.0[x](8){8}", "HELO|127.0.0.2[Good](96){24}"};
    setFaults(f);
    auto c = findContext();
    chooseAutomatic();
    q.answerTask(100); // the choice is cancelled: only its contents matter here
    EXPECT_FALSE(ToFindLED(c));

    // Only the well-formed line whose address matches the sender is kept. The display's own line
    // is dropped too, because it names 127.0.0.9.
    EXPECT_EQ(st.FindedLED, QStringList{"HELO|127.0.0.2[Good](96){24}"});
    const auto* choice = task("dialogFindedLED");
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->task.radios.size(), 1u);
    // The caption takes host "Good" and the sender's address from the kept line.
    EXPECT_TRUE(choice->task.radios[0].caption.contains(QStringLiteral("Good IP: 127.0.0.2 ")));
    EXPECT_TRUE(hall.requests().empty()); // cancelled: nothing asked, no password asked
    EXPECT_TRUE(passwords.asked().empty());
}

TEST_F(DiscoverySearch, NoAnswerOffersTheNetworkPanelTheManualEntryOrQuitting) {
    auto& hall = addDisplay("127.0.0.2");
    emu::DiscoveryFaults silent;
    silent.silent = true;
    setFaults(silent);

    // All three buttons leave ToFindLED false. The count after the loop shows that only one of
    // them opens the network panel.
    for (const int button : {100, 102, int(ask::Cancel)}) {
        SCOPED_TRACE(button);
        // Each round starts from an empty script and an empty record of dialogs.
        q.clear();
        // The emulator counts searches even while silent, so the next search is searchesHeard()+1,
        // with 0 answers expected.
        expectAnswers(hall.discovery().searchesHeard() + 1, 0);
        chooseAutomatic();
        q.answerTask(button);
        auto c = findContext();
        EXPECT_FALSE(ToFindLED(c));
        const auto* none = task("dialogNoFindLED");
        ASSERT_TRUE(none);
        EXPECT_EQ(none->task.title, text(753));
        EXPECT_EQ(none->task.instruction, text(754));
        EXPECT_EQ(none->task.content, text(744));
        EXPECT_EQ(none->task.buttons.size(), 3u);
    }
    EXPECT_EQ(networkPanels, 1);

    // "Spróbuję ręcznie": the typed address of the display, whose answer was never heard.
    q.clear();
    expectAnswers(hall.discovery().searchesHeard() + 1, 0);
    chooseAutomatic();
    q.answerTask(101);
    // Address and port are typed by hand. The display's host name is still read from it, although
    // its search answer was never heard.
    passwords.answerAddress(QStringLiteral("127.0.0.2:%1").arg(hall.port()), QStringLiteral("secret"));
    auto c = findContext();
    ASSERT_TRUE(ToFindLED(c));
    EXPECT_EQ(link.LedSkan.Host, QStringLiteral("Hall"));
    EXPECT_EQ(link.LedSkan.Port, hall.port());
}

TEST_F(DiscoverySearch, ALateAnswerIsDroppedByTheNextSearch) {
    auto& hall = addDisplay("127.0.0.2", "Hall");
    emu::DiscoveryFaults late;
    // The display holds its answer until releaseHeld, so it arrives only after the search has
    // given up.
    late.held = true;
    setFaults(late);
    expectAnswers(1, 0);
    chooseAutomatic();
    q.answerTask(102);
    auto c = findContext();
    EXPECT_FALSE(ToFindLED(c));
    EXPECT_TRUE(task("dialogNoFindLED"));

    // It comes after the search ended: appended when events are next processed.
    hall.discovery().releaseHeld();
    // ASSERT, because if the late answer never lands, the second half would prove nothing about
    // clearing.
    ASSERT_TRUE(pumpUntil([this] { return st.FindedLED.size() == 1; }));

    // The next search starts from an empty list.
    setFaults({});
    expectAnswers(2, 2);
    q.clear();
    chooseAutomatic();
    q.answerTask(100);
    EXPECT_FALSE(ToFindLED(c));
    const auto* choice = task("dialogFindedLED");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->task.radios.size(), 1u);
    // One entry: the late answer left over from the first search is gone, and only the new answer
    // remains.
    EXPECT_EQ(st.FindedLED.size(), 1);
}

TEST_F(DiscoverySearch, NothingIsDeliveredAfterTheListenerStopped) {
    auto& hall = addDisplay("127.0.0.2");
    // Sends one search; nullptr asks for no error text.
    ASSERT_TRUE(server->sendSearch(nullptr));
    ASSERT_TRUE(hall.discovery().waitForAnswers(1));
    // Read and sorted, but not yet handed over: no events are processed until the stop.
    const auto waitRead = [this] {
        for (int i = 0; i < 10000 && server->datagramsReceived() < 1; ++i)
            QThread::msleep(1);
        return server->datagramsReceived() >= 1;
    };
    // Cleared so that any entry appearing after the stop shows up.
    st.FindedLED.clear();
    ASSERT_TRUE(waitRead());
    server->stop();
    // Any handover queued before the stop would be delivered here, so an empty list means the stop
    // discarded it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(st.FindedLED.isEmpty());
}

TEST_F(DiscoverySearch, AListenerThatCouldNotBindIsReportedAtTheSearch) {
    addDisplay("127.0.0.2");
    DiscoverySettings taken = link.discovery;
    taken.listenPort = server->listenPort();
    DiscoveryServer second(taken, {});
    ASSERT_FALSE(second.start());

    // The context uses the unbound second server in place of the fixture's, with the trailing
    // members left at their defaults.
    FindLedContext c{st, link, q, passwords, status, secrets, second, timings, {}, {}, {}};
    chooseAutomatic();
    // Ok answers the message naming the port; 102 then answers the no-find dialog.
    q.answerMessage(ask::Ok);
    q.answerTask(102);
    EXPECT_FALSE(ToFindLED(c));
    // Entry 0 is the search dialog and entry 1 the message about the port.
    ASSERT_GE(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[1].kind, Kind::Message);
    EXPECT_TRUE(q.asked()[1].text.contains(QString::number(taken.listenPort)));
    EXPECT_TRUE(task("dialogNoFindLED"));
}

TEST_F(DiscoverySearch, TheSearchDialogCancelledOrClosedSearchesNothing) {
    auto& hall = addDisplay("127.0.0.2");
    // Each pair is one answer to the search dialog. None of them may lead on to a search, so only
    // that one dialog is asked and the display hears no search.
    for (const auto& [button, radio] : {std::pair{100, 200}, {int(ask::Cancel), 200}, {101, 0}}) {
        q.clear();
        q.answerTask(button, radio);
        auto c = findContext();
        EXPECT_FALSE(ToFindLED(c)) << button << " " << radio;
        EXPECT_EQ(q.asked().size(), 1u);
    }
    EXPECT_EQ(hall.discovery().searchesHeard(), 0);
}

} // namespace
