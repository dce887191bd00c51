// Displays emulated on loopback that answer the search, the program's listener and search
// client pointed at them (the loopback broadcast, ports chosen at run time), and scripted
// answers for every question and for the address and password window.
#pragma once

#include "base/core/SecretStore.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/Connection.h"
#include "displaylink/core/DiscoveryServer.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/GetPass.h"
#include "project/core/MainState.h"
#include "tests/support/ScriptedQuestions.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Answers the address and password window from a script. An answer that names no user name
// leaves the user-name field as it was offered.
class ScriptedPasswords final : public GetPassPort {
public:
    struct Asked {
        bool withAddress = false;
        QString address;  // preset address
        QString password; // preset password
        QString user;     // preset user name
    };

    void answerPassword(std::optional<QString> p) {
        passwords_.push_back(p ? std::optional<Answer>(Answer{*p, {}}) : std::nullopt);
    }
    void answerCredentials(const QString& user, const QString& password) {
        passwords_.push_back(Answer{password, user});
    }
    void answerAddress(std::optional<TypedAddress> a) { addresses_.push_back(std::move(a)); }
    void answerAddress(const QString& address, const QString& password, bool typed = true) {
        addresses_.push_back(TypedAddress{address, password, typed, {}, false});
    }
    const std::vector<Asked>& asked() const { return asked_; }
    std::size_t pending() const { return passwords_.size() + addresses_.size(); }

    std::optional<DisplayCredentials> askPassword(const DisplayCredentials& preset) override {
        asked_.push_back({false, {}, preset.password, preset.user});
        if (passwords_.empty()) {
            ADD_FAILURE() << "password asked with no answer left";
            return std::nullopt;
        }
        auto a = passwords_.front();
        passwords_.pop_front();
        if (!a) return std::nullopt;
        return DisplayCredentials{a->user ? *a->user : preset.user, a->password};
    }
    std::optional<TypedAddress> askAddressAndPassword(const QString& address,
                                                      const DisplayCredentials& preset) override {
        asked_.push_back({true, address, preset.password, preset.user});
        if (addresses_.empty()) {
            ADD_FAILURE() << "address asked with no answer left";
            return std::nullopt;
        }
        auto a = addresses_.front();
        addresses_.pop_front();
        if (a && !a->userTyped) a->user = preset.user;
        return a;
    }

private:
    struct Answer {
        QString password;
        std::optional<QString> user;
    };
    std::deque<std::optional<Answer>> passwords_;
    std::deque<std::optional<TypedAddress>> addresses_;
    std::vector<Asked> asked_;
};

// Records what long work reported.
class RecordedStatus final : public StatusPort {
public:
    void setActivity(const QString& t) override { activities.push_back(t); }
    void setProgress(int p) override { progress.push_back(p); }
    void setItem(const QString& t) override { items.push_back(t); }
    void processEvents() override { QCoreApplication::processEvents(); }
    std::vector<QString> activities, items;
    std::vector<int> progress;
};

// Pumps events until ready() or a generous bound runs out (a safety net, not a timing check).
template <class F> bool pumpUntil(F ready, int boundMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > boundMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return true;
}

class SearchFixture : public ::testing::Test {
protected:
    static constexpr char kUser[] = "admin";
    static constexpr char kPassword[] = "secret";

    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }

    void SetUp() override {
        link.discovery.broadcastAddress = {127, 255, 255, 255};
        link.discovery.listenAddress = {127, 0, 0, 1};
        link.discovery.listenPort = 0;
        link.discovery.searchPort = 0; // set by the first display
        server = std::make_unique<DiscoveryServer>(
            link.discovery, [this](const QString& line) { appendFoundDisplay(st, line); });
        ASSERT_TRUE(server->start());
        st.UserName = QString::fromLatin1(kUser);
        timings.request = HttpTimeouts{2000, 5000};
        timings.pause = [](int) {};
    }

    void TearDown() override {
        // Nothing the operator was shown carries a password.
        for (const auto& a : q.asked())
            for (const QString& secret : {QStringLiteral("secret"), QStringLiteral("other-pw")})
                EXPECT_FALSE(a.text.contains(secret) || a.task.content.contains(secret))
                    << a.text.toStdString();
        server.reset();
        displays.clear();
        ASSERT_EQ(link.discovery.broadcastAddress[0], 127) << "tests search on loopback only";
    }

    // An emulated display at address (127.x.y.z); the first one also hears the loopback
    // broadcast and answers for the others (DiscoveryFaults::others), each from its own address.
    emu::ControllerEmulator& addDisplay(const char* address, const char* host = "Hall", int width = 128,
                                        int height = 32) {
        auto e = std::make_unique<emu::ControllerEmulator>(kUser, kPassword, address);
        EXPECT_TRUE(e->start()) << address;
        e->update([&](emu::ControllerState& s) {
            s.hostName = host;
            s.width = width;
            s.height = height;
        });
        if (displays.empty()) {
            const std::uint16_t port =
                e->startDiscovery(emu::DiscoveryOptions{"127.255.255.255", 0, server->listenPort()});
            EXPECT_NE(port, 0);
            link.discovery.searchPort = port;
        } else {
            others.push_back({address, host, width, height});
            applyFaults();
        }
        displays.push_back(std::move(e));
        return *displays.back();
    }

    // The first display's answer faults; the further displays stay in them.
    void setFaults(emu::DiscoveryFaults f) {
        faults = std::move(f);
        applyFaults();
    }
    void applyFaults() {
        emu::DiscoveryFaults f = faults;
        f.others += others;
        displays.front()->discovery().setFaults(f);
    }

    // Makes the found display at e the one asked over HTTP after a search.
    void searchFinds(const emu::ControllerEmulator& e) { link.discovery.httpPort = e.port(); }

    // The search's wait: at its last step the first display has heard `searches` searches in
    // all and the listener has read and sorted `datagrams` answers in all.
    void expectAnswers(int searches, int datagrams) {
        expectedSearches_ = searches;
        expectedDatagrams_ = datagrams;
    }

    FindLedContext findContext() {
        FindLedContext c{st, link, q, passwords, status, secrets, *server, timings, {}, {}, {}};
        c.waitStep = [this](int step) {
            QCoreApplication::processEvents();
            if (step != 100) return;
            if (!displays.empty()) {
                EXPECT_TRUE(displays.front()->discovery().waitForSearches(expectedSearches_))
                    << "search not heard";
            }
            EXPECT_TRUE(pumpUntil([this] { return server->datagramsReceived() >= expectedDatagrams_; }))
                << "answers missing: " << server->datagramsReceived() << " of " << expectedDatagrams_;
        };
        c.openNetworkPanel = [this] { ++networkPanels; };
        return c;
    }

    // The search dialog answered "automatic" and the choice dialog choosing radio.
    void chooseAutomatic() { q.answerTask(101, 200); }
    void chooseManual() { q.answerTask(101, 201); }

    const ScriptedQuestions::Asked* task(const char* name) const {
        for (const auto& a : q.asked())
            if (a.kind == ScriptedQuestions::Kind::Task && a.task.name == QLatin1String(name)) return &a;
        return nullptr;
    }

    QString text(int id) const { return TTranslator::Get(id); }

    MainState st;
    DisplayLinkModule link;
    ScriptedQuestions q;
    ScriptedPasswords passwords;
    RecordedStatus status;
    SessionSecretStore secrets;
    CommandTimings timings;
    std::unique_ptr<DiscoveryServer> server;
    std::vector<std::unique_ptr<emu::ControllerEmulator>> displays;
    int networkPanels = 0;
    emu::DiscoveryFaults faults;
    QList<emu::DiscoveryFaults::Other> others;

private:
    int expectedSearches_ = 1;
    int expectedDatagrams_ = 1;
};
