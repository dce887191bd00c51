// The listener thread: its bind beside discovery's, what it hands over and on which thread,
// a change of port while it runs, and its end, which never waits out a read.
#include "displaylink/core/DiscoveryServer.h"
#include "displaylink/core/THxUdp.h"

#include "tests/displaylink/UdpFixture.h"

#include "base/core/TextTable.h"

#include <QThread>

#include <stdexcept>
#include <vector>

namespace {

// One hand-over from OnDataAvailable: the bytes, the count passed with them, the sender's address
// and port as text, and whether the callback ran on the thread of QCoreApplication::instance().
struct Received {
    QByteArray bytes;
    int count = 0;
    QString address;
    QString port;
    bool onMaker = false;
};

// Each test gets a fresh listener whose notifications go to notes and whose datagrams go to got;
// both callbacks append from whatever thread calls them, which the tests then check through
// onMaker.
class UdpListener : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        udp = std::make_unique<THxUdp>();
        udp->OnNotify = [this](const QString& t) { notes << t; };
        udp->OnDataAvailable = [this](const QByteArray& b, int n, const QString& a, const QString& p) {
            // onMaker is worked out inside the callback itself, so it records the thread that
            // delivered the datagram, not the thread that read it.
            got.push_back({b, n, a, p, QThread::currentThread() == QCoreApplication::instance()->thread()});
        };
    }

    std::unique_ptr<THxUdp> udp;
    QStringList notes;
    std::vector<Received> got;
};

TEST_F(UdpListener, PortHeldByDiscoveryLeavesItSuspended) {
    DiscoverySettings d;
    d.listenAddress = {127, 0, 0, 1};
    d.listenPort = 0;
    DiscoveryServer discovery(d, {});
    ASSERT_TRUE(discovery.start());

    udp->SetListeningPort(QString::number(discovery.listenPort()));
    EXPECT_EQ(notes, QStringList{QStringLiteral("Address already in use")});
    EXPECT_EQ(udp->LastMessage(), QStringLiteral("Address already in use"));
    EXPECT_FALSE(udp->Listening());
    EXPECT_TRUE(udp->Suspended());
    EXPECT_EQ(udp->ListeningPort(), QString::number(discovery.listenPort()));
    // Discovery keeps its port.
    EXPECT_TRUE(discovery.isListening(nullptr));
    udp.reset(); // returns at once: the thread never ran
}

// A requested port of "0" binds a free port, and BoundPort reports that real port so the peer can
// reach it. Each record's count equals its byte length: 14 for "first datagram", 3 for "2nd".
TEST_F(UdpListener, HandsEachDatagramOverAsItsOwnCopy) {
    udp->SetListeningPort(QStringLiteral("0"));
    ASSERT_TRUE(udp->Listening());
    EXPECT_FALSE(udp->Suspended());
    EXPECT_TRUE(notes.isEmpty());

    UdpPeer peer;
    peer.sendTo(udp->BoundPort(), QByteArray("first datagram"));
    peer.sendTo(udp->BoundPort(), QByteArray("2nd"));
    // waitUntil runs the event loop, so the queued hand-overs get a chance to arrive; without it,
    // got would stay empty.
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].bytes, QByteArray("first datagram"));
    EXPECT_EQ(got[0].count, 14);
    EXPECT_EQ(got[1].bytes, QByteArray("2nd"));
    EXPECT_EQ(got[1].count, 3);
    for (const Received& r : got) {
        EXPECT_TRUE(r.onMaker);
        EXPECT_EQ(r.address, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(r.port, peer.portText());
    }
    EXPECT_EQ(udp->LastSendersAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(udp->LastSendersPort(), peer.portText());
}

// The datagram to the old port is sent first. The first datagram received is still "new port",
// which shows the old socket no longer delivers once the port has changed.
TEST_F(UdpListener, ItsEndAndAChangeOfPortWakeTheReadAtOnce) {
    // A read that would wait an hour: only the wake ends it (a lost wake hangs this test).
    udp->setReadWait(3600);
    udp->SetListeningPort(QStringLiteral("0"));
    ASSERT_TRUE(udp->Listening());
    const std::uint16_t first = udp->BoundPort();

    udp->SetListeningPort(QStringLiteral("0"));
    ASSERT_TRUE(udp->Listening());
    EXPECT_FALSE(udp->Suspended());
    EXPECT_NE(udp->BoundPort(), 0);

    UdpPeer peer;
    peer.sendTo(first, QByteArray("old port"));
    peer.sendTo(udp->BoundPort(), QByteArray("new port"));
    ASSERT_TRUE(waitUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].bytes, QByteArray("new port"));

    // The reset has to wake the hour-long read. SUCCEED only records that the test got past it.
    udp.reset();
    SUCCEED();
}

// A port text that is not a number throws ESocketError with the text quoted, and leaves the
// listener unbound and suspended.
TEST_F(UdpListener, AnUnknownPortIsRefused) {
    try {
        udp->SetListeningPort(QStringLiteral("no-such-service"));
        ADD_FAILURE() << "no exception";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid port: no-such-service"));
    }
    EXPECT_FALSE(udp->Listening());
    EXPECT_TRUE(udp->Suspended());
}

// A thread whose step throws.
class Thrower final : public TBaseThread {
public:
    // The thread runs the given step on each pass of its loop and counts the passes in steps.
    explicit Thrower(std::function<void()> step) : step_(std::move(step)) {}
    // Stopping here, in the derived destructor, ends the loop while step_ still exists; the base
    // destructor only runs after step_ has been destroyed.
    ~Thrower() override { stopThread(); }
    int steps = 0;

protected:
    void ExecProc() override {
        ++steps;
        step_();
    }

private:
    std::function<void()> step_;
};

// There are three kinds of throw: the socket error type, a std::exception, and anything else,
// which gets a translated text instead of a message. Each ends the loop after exactly one step
// with one "Exception: " notification, delivered on the main thread, and leaves LastMessage as
// "ended".
TEST(BaseThread, AnyExceptionEndsTheLoopWithANotification) {
    TTranslator::InitializeLanguage(Polski);
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw ESocketError(QStringLiteral("No connection established")); },
         QStringLiteral("Exception: No connection established")},
        {[] { throw std::runtime_error("broken"); }, QStringLiteral("Exception: broken")},
        {[] { throw 7; }, QStringLiteral("Exception: ") + TTranslator::Get(1387)},
    };
    for (const auto& [step, expected] : cases) {
        Thrower t(step);
        QStringList notes;
        bool onMaker = false;
        t.OnNotify = [&](const QString& s) {
            notes << s;
            onMaker = QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        t.Resume();
        ASSERT_TRUE(waitUntil([&] { return !notes.isEmpty(); }));
        t.WaitFor();
        EXPECT_EQ(notes, QStringList{expected});
        EXPECT_TRUE(onMaker);
        EXPECT_EQ(t.steps, 1);
        EXPECT_EQ(t.LastMessage(), QStringLiteral("ended"));
        t.Suspend(); // a loop that has ended is not waited for
        t.Resume();
    }
}

// A new thread starts suspended. steps is atomic because the loop writes it while the test reads
// it.
TEST(BaseThread, SuspendParksBetweenStepsAndResumeGoesOn) {
    std::atomic<int> steps{0};
    Thrower t([&] {
        ++steps;
        QThread::usleep(100);
    });
    EXPECT_TRUE(t.Suspended());
    t.Resume();
    ASSERT_TRUE(waitUntil([&] { return steps > 0; }));
    t.Suspend();
    EXPECT_TRUE(t.Suspended());
    // parked is read right after Suspend returns. An unchanged count 20 ms later shows that no
    // step starts once Suspend has returned.
    const int parked = steps;
    QThread::msleep(20);
    EXPECT_EQ(steps, parked);
    t.Resume();
    ASSERT_TRUE(waitUntil([&] { return steps > parked; }));
    t.Terminate();
    t.WaitFor();
    EXPECT_TRUE(t.Terminated());
}

// The thread object is destroyed while its notification is still queued. The later processEvents
// must deliver nothing, so the callback never reaches a thread that is gone.
TEST(BaseThread, NotificationsQueuedWhenItGoesAreDropped) {
    QStringList notes;
    {
        Thrower t([] { throw std::runtime_error("late"); });
        t.OnNotify = [&](const QString& s) { notes << s; };
        t.Resume();
        t.WaitFor(); // the notification is queued, not yet delivered
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(notes.isEmpty());
}

} // namespace
