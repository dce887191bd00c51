// The emulated display's side of the search: it hears "EHLO" on UDP and answers with its
// "HELO|" line, from its own address, to the sender's address at the program's listening port.
//
// It can listen on its own address or on the loopback broadcast address 127.255.255.255.
// Its port is its own unless it is asked to share it: tests running side by side then never
// hear each other's searches. Several displays answer one search through the "others" fault.
// Faults make it answer as the search's rarer cases: silently, twice, late, with malformed
// lines, with another address than its own, or for further displays at other loopback
// addresses. It binds and sends only within 127.0.0.0/8 and runs a thread of its own.
#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace emu {

struct DiscoveryOptions {
    QByteArray listenAddress;     // empty: the display's own address
    std::uint16_t listenPort = 0; // 0: the system's choice
    std::uint16_t replyPort = 0;  // 0: the sender's port
    bool shared = false;          // responders that all share may take the same port
};

struct DiscoveryFaults {
    bool silent = false;          // hears the search, answers nothing
    int repeats = 1;              // answers per search (2: the same display twice)
    int delayMs = 0;              // a late answer
    bool held = false;            // answers wait for releaseHeld()
    QByteArray advertisedAddress; // not empty: the line names this address, not the sender's
    QList<QByteArray> extraLines; // sent before the display's own line, in the same datagram
    struct Other {
        QByteArray address; // 127.x.y.z
        QByteArray host;
        int width = 128;
        int height = 32;
    };
    QList<Other> others; // further displays, each answering from its own address
};

// "HELO|address[host](width){height}"
QByteArray answerLine(const QByteArray& address, const QByteArray& host, int width, int height);

class DiscoveryResponder {
public:
    // address: the display's own (127.x.y.z); host and size are read through state at each answer.
    struct Shown {
        QByteArray host;
        int width = 0;
        int height = 0;
    };
    DiscoveryResponder(QByteArray address, std::function<Shown()> state);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // The UDP port it listens on, 0 on failure (or when already started).
    std::uint16_t start(const DiscoveryOptions& options);
    void stop();

    void setFaults(const DiscoveryFaults& f);
    // Sends the answers held back by DiscoveryFaults::held.
    void releaseHeld();

    int searchesHeard() const;
    int answersSent() const;
    // Waits until at least n searches were heard; false after timeoutMs.
    bool waitForSearches(int n, int timeoutMs = 10000) const;
    bool waitForAnswers(int n, int timeoutMs = 10000) const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        bool held;
        std::uint32_t toAddress; // network order
        std::uint16_t toPort;    // network order
    };

    void loop();
    void sendDue(std::unique_lock<std::mutex>& lock);
    void answer(const Pending& p, const DiscoveryFaults& f, const Shown& shown);

    QByteArray address_;
    std::function<Shown()> state_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t replyPort_ = 0;
    std::thread thread_;

    mutable std::mutex m_;
    mutable std::condition_variable changed_;
    DiscoveryFaults faults_;
    std::vector<Pending> pending_;
    int heard_ = 0;
    int sent_ = 0;
    bool stopping_ = false;
};

} // namespace emu
