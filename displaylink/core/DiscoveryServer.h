// The display search on UDP: a listener that receives the displays' answers for the whole run,
// and the client that sends the search word.
//
// The listener is bound without address sharing, so a second program that wants the same
// port fails to bind instead of silently taking the answers, and the failure is reported
// here. It receives on a thread of its own; that thread keeps only the answer lines that
// describe their sender (DiscoveryLine.h) and hands each to the thread that owns this object,
// through its event queue. Nothing it hands over is delivered after stop().
#pragma once

#include "displaylink/core/DiscoverySettings.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// What a search needs of the network: ToFindLED uses it, tests may stand in for it.
class DisplaySearch {
public:
    virtual ~DisplaySearch() = default;
    // Sends the search word once; false with the reason when it could not be sent.
    virtual bool sendSearch(QString* why) = 0;
    // Whether answers can arrive; false with the reason (the port was taken, ...).
    virtual bool isListening(QString* why) const = 0;
};

class DiscoveryServer final : public QObject, public DisplaySearch {
public:
    // deliver runs on this object's thread, once for each accepted line. settings must outlive
    // the server: the listener is bound as they say at start(), each search goes where they say
    // at the time.
    DiscoveryServer(const DiscoverySettings& settings, std::function<void(const QString& line)> deliver,
                    QObject* parent = nullptr);
    ~DiscoveryServer() override;

    // Binds the listener and opens the client; false when either failed (isListening says why).
    bool start();
    // Stops and joins the listener; lines already on their way are dropped.
    void stop();

    std::uint16_t listenPort() const { return boundPort_; }
    // Datagrams the listener has read and sorted (their lines are on their way once counted).
    int datagramsReceived() const { return received_; }

    bool sendSearch(QString* why) override;
    bool isListening(QString* why) const override;

private:
    void listenLoop();
    void closeAll();

    const DiscoverySettings& settings_;
    std::function<void(const QString&)> deliver_;
    int listenFd_ = -1;
    int clientFd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t boundPort_ = 0;
    QString bindError_;
    QString clientError_;
    std::thread listener_;
    std::atomic<int> received_{0};
    bool delivering_ = false; // touched on the owner's thread only
};
