// An emulated display controller: the small web server the program talks to, on loopback.
//
// HTTP/1.0, one request per connection, Basic authorization with a settable user and password
// (401 otherwise). It serves "/ask.cgi?" commands (AskCommands.h), the "/config.cgi" form posts
// (restart, password change), the "/dir.cgi" listing, "/upload.cgi" multipart uploads (read
// strictly, UploadForm.h; each stored file also logged in order) and the fetch of any stored
// file by "/" and its name in any letter case; the listing and the fetches stray as its
// state's FileQuirks say. A request target may end in a NUL, as the
// program's commands do. It also answers the "EHLO" discovery datagram when asked to.
//
// It binds only 127.0.0.0/8 on a port the system chooses and runs its own threads. It keeps
// what a controller keeps, its stored files, and a bounded log of the requests it read for
// tests to inspect: the last kLoggedRequests, byte for byte up to kLoggedBodyBytes of each
// body, so repeated sends of a large project cost no more than the files. A request body is
// read straight into its own block and an uploaded file is stored in it, not copied.
// Faults can be injected per command for the next N requests.
#pragma once

#include "tools/emulator/ControllerState.h"
#include "tools/emulator/DiscoveryResponder.h"
#include "tools/emulator/Fault.h"
#include "tools/emulator/RequestReader.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emu {

inline constexpr std::size_t kLoggedRequests = 4096;
inline constexpr qsizetype kLoggedBodyBytes = 16 * 1024;

class ControllerEmulator {
public:
    // address must lie in 127.0.0.0/8.
    explicit ControllerEmulator(QByteArray user = "admin", QByteArray password = "secret",
                                QByteArray address = "127.0.0.1");
    ~ControllerEmulator();
    ControllerEmulator(const ControllerEmulator&) = delete;
    ControllerEmulator& operator=(const ControllerEmulator&) = delete;

    // Binds a port of the system's choice (or the given one) and starts serving; false when that
    // fails.
    bool start(std::uint16_t port = 0);
    void stop();

    std::uint16_t port() const { return port_; }
    QByteArray address() const { return address_; }
    // The address text requests use: "127.0.0.1:40123".
    QByteArray addressText() const;

    // Credentials it accepts. Both empty: it asks for none.
    void setCredentials(QByteArray user, QByteArray password);
    QByteArray password() const;
    // A password change takes effect only after this many further requests (a slow
    // controller); until then the old password still works.
    void setPasswordLag(int requests);

    ControllerState state() const;
    void update(const std::function<void(ControllerState&)>& change);

    // The next `times` requests of command get the fault (times < 0: every one). command is
    // an "/ask.cgi?" query's first key ("ledon", "texta", "hours" ...), or "config.cgi",
    // "dir.cgi", "upload.cgi", "file" (any other GET), or "*" for every request. Faults
    // queue up in the order given.
    void injectFault(const QByteArray& command, const Fault& fault, int times = 1);
    void clearFaults();

    // While refusing, nothing listens on the port, so connections are refused.
    bool setRefusing(bool refusing);

    // Answers HTTP without Content-Length (the body runs to the close).
    void setSendContentLength(bool send) { sendLength_ = send; }

    // The largest request body taken (kMaxRequestBody unless set): a longer one is refused
    // by closing the connection before the body is read.
    void setMaxRequestBody(qsizetype bytes) { maxBody_ = bytes; }

    // The bytes it holds: the stored files, the log and the names of the uploads.
    qsizetype keptBytes() const;

    // Called for every stored upload, in order (on a connection thread, with the state locked:
    // it must not call back into the emulator). For the program's log.
    void setUploadListener(std::function<void(const QByteArray& name, qsizetype size)> f);

    // The log: the last kLoggedRequests requests, oldest first, each body cut after
    // kLoggedBodyBytes (bodySize tells its whole length).
    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Waits until at least n requests were handled since the last clearRequests (their state
    // changes made); false when that does not happen within timeoutMs.
    bool waitForRequests(std::size_t n, int timeoutMs = 10000) const;

    // Discovery: answers an "EHLO" datagram with "HELO|address[host](width){height}". The reply
    // goes to the sender, or to replyPort on the sender's address when it is not 0.
    // Returns the UDP port it listens on, 0 on failure.
    std::uint16_t startDiscovery(std::uint16_t replyPort = 0);
    // The same with where it listens (DiscoveryResponder.h).
    std::uint16_t startDiscovery(const DiscoveryOptions& options);
    // Its faults and counters.
    DiscoveryResponder& discovery() { return *discovery_; }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    struct PendingFault {
        Fault fault;
        int left;
    };

    struct Outcome {
        bool silent = false; // close without a reply
        bool hold = false;   // never reply
        int delayMs = 0;
        QByteArray tail;     // sent after the reply: a stored file, shared rather than copied
    };

    bool listen(std::uint16_t port);
    void stopAccepting();
    void acceptLoop();
    void serve(int fd);
    void reap(bool all);
    bool takeFault(const QByteArray& command, Fault& out);
    bool authorized(const QByteArray& header);
    QByteArray answer(RecordedRequest& req, Outcome& out);
    QByteArray handleConfig(const QByteArray& body);
    // The stored file's name; empty (and why in refusal) when the post is refused.
    // The body is used up when the file is stored.
    QByteArray handleUpload(RecordedRequest& req, QByteArray& refusal);
    // Reads one request from fd; false when the client goes, stalls or is refused.
    bool receive(int fd, RecordedRequest& req);
    void log(RecordedRequest req, const QByteArray& loggedBody);
    QByteArray listing() const;

    QByteArray address_;
    std::uint16_t port_ = 0;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};       // stop: every thread of ours wakes
    int acceptWake_[2] = {-1, -1}; // only the accept loop (refusing)
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    std::unique_ptr<DiscoveryResponder> discovery_;

    mutable std::mutex m_;
    mutable std::condition_variable handled_;
    QByteArray user_;
    QByteArray password_;
    QByteArray pendingPassword_;
    int passwordLag_ = 0;
    int pendingCountdown_ = -1;
    ControllerState state_;
    std::map<QByteArray, std::deque<PendingFault>> faults_;
    std::deque<RecordedRequest> requests_;
    std::size_t handledCount_ = 0;
    std::atomic<bool> sendLength_{true};
    std::atomic<qsizetype> maxBody_{kMaxRequestBody};
    std::function<void(const QByteArray&, qsizetype)> uploadListener_;

    std::mutex connM_;
    std::list<std::unique_ptr<Connection>> connections_;
};

// A password made up for one run: 12 letters and digits, none that reads like another.
QByteArray madeUpPassword();

} // namespace emu
