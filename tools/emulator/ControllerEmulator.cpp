/*
 * Emulates the controller's HTTP server on a loopback address for tests. An accept thread polls
 * the listening socket and two wake pipes, and starts one thread per connection. Each connection
 * thread reads a single request and, holding m_, answers it with answer() and records it with
 * log(). It then wakes waitForRequests callers, writes the reply and closes. Tests shape the
 * answers through state updates, injected faults queued per command or under "*" for any command,
 * file quirks and a password lag, all guarded by m_. stop() writes a byte to wake_ that ends waits
 * at once, then joins every thread.
 */
#include "tools/emulator/ControllerEmulator.h"

#include "tools/emulator/AskCommands.h"
#include "tools/emulator/LoopbackSocket.h"
#include "tools/emulator/RequestReader.h"
#include "tools/emulator/UploadForm.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

namespace emu {
namespace {

// Applies to each single wait for request bytes, so a request whose bytes keep arriving may take
// longer in all.
constexpr int kRequestWaitMs = 10000; // a client that sends nothing is dropped

// A reply's status line and headers, with the blank line; its body of bodySize bytes follows.
QByteArray httpHead(int status, qsizetype bodySize, bool withLength, const QByteArray& extra = {}) {
    // Any status other than 200, 401 and 404 is named Bad Request, which is what the 400 replies
    // use.
    QByteArray reason = status == 200   ? "OK"
                        : status == 401 ? "Unauthorized"
                        : status == 404 ? "Not Found"
                                        : "Bad Request";
    QByteArray r = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    r += "Content-Type: text/html\r\n";
    r += extra;
    // Without Content-Length an HTTP/1.0 client reads the body until the connection closes;
    // sendLength_ decides which form a reply takes.
    if (withLength) r += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    r += "\r\n";
    return r;
}

QByteArray httpReply(int status, const QByteArray& body, bool withLength, const QByteArray& extra = {}) {
    return httpHead(status, body.size(), withLength, extra) + body;
}

// The head is received this many bytes at a time until readRequestHead has all of it.
constexpr qsizetype kHeadChunk = 64 * 1024;
constexpr qsizetype kBodyChunk = 4 * 1024 * 1024; // one receive's most, straight into the body

QByteArray page(const char* text) {
    return QByteArray("<html><body>") + text + "</body></html>";
}

QByteArray joinLines(const QList<QByteArray>& lines, const QList<QByteArray>& ends) {
    QByteArray b;
    for (qsizetype i = 0; i < lines.size(); ++i)
        b += lines[i] + ends.value(i % ends.size());
    return b;
}

// An ask reply's body, shaped by a fault of its line kinds.
QByteArray askBody(QList<QByteArray> lines, const Fault* f) {
    if (!f) return joinLines(lines, {"\r\n"});
    switch (f->kind) {
    case Fault::Kind::Status:
        // Replaces the status word with the fault's data; a reply shorter than four lines is left
        // as it is.
        if (lines.size() >= 4) lines[3] = f->data;
        return joinLines(lines, {"\r\n"});
    case Fault::Kind::ThreeLines:
        // Drops the third line and keeps the first, second and status lines.
        if (lines.size() >= 4) lines = {lines[0], lines[1], lines[3]};
        return joinLines(lines, {"\r\n"});
    case Fault::Kind::FiveLines:
        lines.append("extra");
        return joinLines(lines, {"\r\n"});
    case Fault::Kind::MixedLineEnds:
        return joinLines(lines, {"\r\n", "\n", "\r", "\r\n"});
    case Fault::Kind::NulCut: {
        // Puts a NUL right after the second line: ledon, 1, 0, OK becomes "ledon\r\n1\r\n", then
        // NUL, then "0\r\nOK\r\n".
        QByteArray b = joinLines(lines.mid(0, 2), {"\r\n"});
        return b + '\0' + joinLines(lines.mid(2), {"\r\n"});
    }
    // Other fault kinds, Delay among them, leave the body as usual.
    default:
        return joinLines(lines, {"\r\n"});
    }
}

} // namespace

ControllerEmulator::ControllerEmulator(QByteArray user, QByteArray password, QByteArray address)
    : address_(std::move(address)), user_(std::move(user)), password_(std::move(password)) {
    // The responder asks for the name and size on its own thread, so the callback takes m_ to read
    // them.
    discovery_ = std::make_unique<DiscoveryResponder>(address_, [this] {
        std::lock_guard lock(m_);
        return DiscoveryResponder::Shown{state_.hostName, state_.width, state_.height};
    });
}

ControllerEmulator::~ControllerEmulator() {
    stop();
}

QByteArray ControllerEmulator::addressText() const {
    return address_ + ':' + QByteArray::number(port_);
}

bool ControllerEmulator::listen(std::uint16_t port) {
    listenFd_ = listenOnLoopback(address_, port, port_);
    return listenFd_ >= 0;
}

bool ControllerEmulator::start(std::uint16_t port) {
    // A call while the accept thread runs succeeds without change, and the port is then ignored.
    if (acceptThread_.joinable()) return true;
    stopping_ = false;
    // Pipes are made once and kept across setRefusing. stop closes them and sets them to -1, so a
    // later start makes fresh ones.
    if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    if (acceptWake_[0] < 0 && ::pipe2(acceptWake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    if (!listen(port)) return false;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void ControllerEmulator::stopAccepting() {
    if (acceptThread_.joinable()) {
        const char c = 1;
        // One byte makes the accept loop's poll return. The pipe is drained after the join so that
        // a later accept loop does not end at once.
        [[maybe_unused]] auto n = ::write(acceptWake_[1], &c, 1);
        acceptThread_.join();
        char buf[16];
        while (::read(acceptWake_[0], buf, sizeof buf) > 0) {
        }
    }
    // With the listener closed, new connections fail until setRefusing(false) or start listens
    // again.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void ControllerEmulator::stop() {
    // Only the first call does the work, so the destructor's call after an explicit stop returns
    // here.
    if (stopping_.exchange(true)) return;
    if (wake_[1] >= 0) {
        const char c = 1;
        // This byte is never read, so wake_ stays readable and every connection thread waiting on
        // it returns at once.
        [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
    }
    stopAccepting();
    discovery_->stop();
    // Joins every connection thread, finished or not; the wake byte above makes the running ones
    // end their waits.
    reap(true);
    for (int* p : {wake_, acceptWake_})
        for (int i = 0; i < 2; ++i)
            if (p[i] >= 0) {
                ::close(p[i]);
                p[i] = -1;
            }
}

// Refusing stops the accept thread and closes the listener. Ending refusal listens on port_ again
// and starts a new accept loop, unless one is already running.
bool ControllerEmulator::setRefusing(bool refusing) {
    if (refusing) {
        stopAccepting();
        return true;
    }
    if (acceptThread_.joinable()) return true;
    if (!listen(port_)) return false;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void ControllerEmulator::acceptLoop() {
    for (;;) {
        pollfd p[3] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {acceptWake_[0], POLLIN, 0}};
        // The one-second timeout lets finished connections be reaped even when no client arrives.
        const int n = ::poll(p, 3, 1000);
        if (n < 0 && errno != EINTR) return;
        // A byte on either wake pipe ends the loop before a pending connection is accepted.
        if (p[1].revents || p[2].revents) return;
        reap(false);
        if (n <= 0 || !(p[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto c = std::make_unique<Connection>();
        Connection* raw = c.get();
        {
            std::lock_guard lock(connM_);
            connections_.push_back(std::move(c));
        }
        raw->thread = std::thread([this, fd, raw] {
            serve(fd);
            ::close(fd);
            // Set last, after the socket is closed, so reap(false) joins only threads that have
            // finished serving.
            raw->done = true;
        });
    }
}

void ControllerEmulator::reap(bool all) {
    // Finished connections are moved out while connM_ is held and joined after it is released, so
    // no join happens under the lock.
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(connM_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all || (*it)->done) {
                finished.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished)
        if (c->thread.joinable()) c->thread.join();
}

void ControllerEmulator::setCredentials(QByteArray user, QByteArray password) {
    std::lock_guard lock(m_);
    user_ = std::move(user);
    password_ = std::move(password);
    // New credentials cancel a password change still waiting out its lag.
    pendingCountdown_ = -1;
}

QByteArray ControllerEmulator::password() const {
    std::lock_guard lock(m_);
    return password_;
}

void ControllerEmulator::setPasswordLag(int requests) {
    std::lock_guard lock(m_);
    // Negative lags count as 0, so password changes then take effect at once.
    passwordLag_ = std::max(0, requests);
}

ControllerState ControllerEmulator::state() const {
    std::lock_guard lock(m_);
    return state_;
}

void ControllerEmulator::update(const std::function<void(ControllerState&)>& change) {
    std::lock_guard lock(m_);
    change(state_);
}

void ControllerEmulator::injectFault(const QByteArray& command, const Fault& fault, int times) {
    std::lock_guard lock(m_);
    faults_[command].push_back({fault, times});
}

void ControllerEmulator::clearFaults() {
    std::lock_guard lock(m_);
    faults_.clear();
}

bool ControllerEmulator::takeFault(const QByteArray& command, Fault& out) {
    // The command's own queue is tried before the "*" queue, and callers hold m_. With times 2 the
    // front fault serves two requests and is then removed. A count of 0 or less is never
    // decremented, so that fault stays until clearFaults.
    for (const QByteArray& key : {command, QByteArray("*")}) {
        auto it = faults_.find(key);
        if (it == faults_.end() || it->second.empty()) continue;
        PendingFault& p = it->second.front();
        out = p.fault;
        if (p.left > 0 && --p.left == 0) it->second.pop_front();
        return true;
    }
    return false;
}

void ControllerEmulator::setUploadListener(std::function<void(const QByteArray&, qsizetype)> f) {
    std::lock_guard lock(m_);
    uploadListener_ = std::move(f);
}

std::vector<RecordedRequest> ControllerEmulator::requests() const {
    std::lock_guard lock(m_);
    return {requests_.begin(), requests_.end()};
}

void ControllerEmulator::clearRequests() {
    std::lock_guard lock(m_);
    requests_.clear();
    handledCount_ = 0;
}

bool ControllerEmulator::waitForRequests(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(m_);
    // handledCount_ counts requests since the last clearRequests, not the capped log, so n may
    // exceed kLoggedRequests. The predicate also covers spurious wake-ups.
    return handled_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return handledCount_ >= n; });
}

qsizetype ControllerEmulator::keptBytes() const {
    std::lock_guard lock(m_);
    // Sums the bytes the emulator holds: stored files with their names, upload-log names, and
    // every part of each logged request.
    qsizetype n = 0;
    for (const auto& [name, data] : state_.files)
        n += name.size() + data.size();
    for (const QByteArray& name : state_.uploadLog)
        n += name.size();
    for (const RecordedRequest& r : requests_) {
        n += r.raw.size() + r.body.size() + r.target.size() + r.method.size() + r.command.size();
        for (const auto& [k, v] : r.headers)
            n += k.size() + v.size();
    }
    return n;
}

void ControllerEmulator::log(RecordedRequest req, const QByteArray& loggedBody) {
    // Called with m_ held. The head as it came, and the body's start.
    req.body = loggedBody;
    req.raw += loggedBody;
    requests_.push_back(std::move(req));
    // Only the newest kLoggedRequests stay, while handledCount_ goes on counting.
    while (requests_.size() > kLoggedRequests)
        requests_.pop_front();
    ++handledCount_;
}

bool ControllerEmulator::authorized(const QByteArray& header) {
    // With no user and no password set, every request is authorized, with or without a header.
    if (user_.isEmpty() && password_.isEmpty()) return true;
    if (!header.startsWith("Basic ")) return false;
    // The decoded text must equal user:password exactly, e.g. "admin:x" for user admin and
    // password x.
    return QByteArray::fromBase64(header.mid(6).trimmed()) == user_ + ':' + password_;
}

QByteArray ControllerEmulator::handleConfig(const QByteArray& body) {
    QByteArray form = body;
    // A single trailing NUL is dropped before the form is split into fields.
    if (form.endsWith('\0')) form.chop(1);
    const auto fields = splitQuery(form);
    const auto field = [&fields](const char* key) -> std::optional<QByteArray> {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return std::nullopt;
    };
    // Any form without pg=configpass, including one with no pg field, gets the ERROR page.
    if (field("pg") != QByteArray("configpass")) return page("ERROR");
    // The restart field counts a restart whatever its value, before any password field is looked
    // at.
    if (field("restart")) {
        ++state_.restarts;
        return page("Restart");
    }
    const auto psd = field("psd"), pw1 = field("pw1"), pw2 = field("pw2");
    // The old password must match, and both new fields must agree and be non-empty; otherwise the
    // password stays.
    if (!psd || !pw1 || !pw2 || *psd != password_ || *pw1 != *pw2 || pw1->isEmpty())
        return page("Password not changed");
    if (passwordLag_ == 0) {
        password_ = *pw1;
    } else {
        // With a lag, the new password waits in pendingPassword_ while answer() counts requests
        // down.
        pendingPassword_ = *pw1;
        pendingCountdown_ = passwordLag_;
    }
    return page("Password changed");
}

QByteArray ControllerEmulator::handleUpload(RecordedRequest& req, QByteArray& refusal) {
    // locateUpload finds the uploaded file from the Content-Type header and the body. When it
    // finds none, its refusal text goes on the 400 page.
    const UploadLocation parsed = locateUpload(headerValue(req.headers, "Content-Type"), req.body);
    if (!parsed.file) {
        refusal = parsed.refusal;
        return {};
    }
    const QByteArray name = parsed.file->name;
    const QByteArray data = takeUploadedBytes(std::move(req.body), *parsed.file);
    state_.uploadLog.append(name);
    // The upload log keeps only the last kUploadLogLength names.
    while (state_.uploadLog.size() > kUploadLogLength)
        state_.uploadLog.removeFirst();
    if (uploadListener_) uploadListener_(name, data.size());
    // A name matching a stored one in any letter case replaces that file in its place and takes
    // the new spelling; otherwise the file is added at the end.
    for (auto& f : state_.files)
        if (f.first.compare(name, Qt::CaseInsensitive) == 0) {
            f = {name, data};
            return name;
        }
    state_.files.append({name, data});
    return name;
}

namespace {

bool isEndProgramScript(const QByteArray& data) {
    return data.trimmed() == "ENDPROGRAM";
}

// A fixed shuffle: the same order every run, unlike any sorted one for more than two files.
template <class T> void fixedShuffle(QList<T>& items) {
    // xorshift32 from a fixed seed drives a Fisher–Yates shuffle: each position, from the end
    // down, swaps with one at or before it.
    std::uint32_t x = 2463534242u;
    for (qsizetype i = items.size() - 1; i > 0; --i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        items.swapItemsAt(i, qsizetype(x % std::uint32_t(i + 1)));
    }
}

} // namespace

QByteArray ControllerEmulator::listing() const {
    const FileQuirks& q = state_.quirks;
    QList<QPair<QByteArray, QByteArray>> files;
    for (const auto& f : state_.files)
        if (!(q.hideEndProgram && isEndProgramScript(f.second))) files.append(f);
    // Stored order is the default, and reversing or shuffling works on the list after hidden
    // scripts are removed.
    if (q.order == FileQuirks::Order::Reversed) std::reverse(files.begin(), files.end());
    if (q.order == FileQuirks::Order::Shuffled) fixedShuffle(files);
    QByteArray out;
    for (const auto& [name, data] : files) {
        out += q.lowerCaseNames ? name.toLower() : name;
        // Unless bareLines is set, each line is name|size|0, e.g. "SHOW.TXT|120|0" for a 120-byte
        // file.
        if (!q.bareLines) out += '|' + QByteArray::number(data.size()) + "|0";
        out += "\r\n";
    }
    return out;
}

QByteArray ControllerEmulator::answer(RecordedRequest& req, Outcome& out) {
    // Called with m_ held.
    QByteArray target = req.target;
    // A trailing NUL on the target is dropped, so "/dir.cgi" followed by NUL still matches.
    if (target.endsWith('\0')) target.chop(1);

    QByteArray askQuery;
    if (target.startsWith("/ask.cgi?")) {
        // Drops the 9 characters of "/ask.cgi?", and the command is the query's first key.
        askQuery = target.mid(9);
        req.command = commandName(askQuery);
    } else if (target == "/config.cgi") {
        req.command = "config.cgi";
    } else if (target == "/dir.cgi") {
        req.command = "dir.cgi";
    } else if (target == "/upload.cgi") {
        req.command = "upload.cgi";
    } else {
        req.command = "file";
    }

    // A password change waiting for its turn.
    if (pendingCountdown_ == 0) {
        password_ = pendingPassword_;
        pendingCountdown_ = -1;
    } else if (pendingCountdown_ > 0) {
        --pendingCountdown_;
    }

    req.authorized = authorized(headerValue(req.headers, "Authorization"));
    Fault fault;
    // A fault is taken and counted even for a request that then fails authorization.
    const bool faulty = takeFault(req.command, fault);
    const bool withLength = sendLength_;

    if (faulty) {
        switch (fault.kind) {
        // These faults answer before the authorization check, so they reach unauthorized clients
        // too.
        case Fault::Kind::Unauthorized:
            return httpReply(401, page("401 Unauthorized"), withLength,
                             "WWW-Authenticate: Basic realm=\"LED\"\r\n");
        case Fault::Kind::NotFound:
            return httpReply(404, page("404 Not Found"), withLength);
        case Fault::Kind::NoReply:
            // No reply at all: serve() sees hold and keeps the connection open.
            out.hold = true;
            return {};
        case Fault::Kind::Close:
            out.silent = true;
            return {};
        case Fault::Kind::Delay:
            // Only delays the reply; the request is still answered in full below.
            out.delayMs = fault.delayMs;
            break;
        case Fault::Kind::Garbage:
            return "this is not a reply\r\n\r\n";
        case Fault::Kind::Body:
            return httpReply(200, fault.data, withLength);
        default:
            break;
        }
    }
    if (!req.authorized)
        return httpReply(401, page("401 Unauthorized"), withLength,
                         "WWW-Authenticate: Basic realm=\"LED\"\r\n");

    int status = 200;
    QByteArray body;
    if (!askQuery.isNull()) {
        const AskReply r = answerAsk(state_, askQuery);
        status = r.httpStatus;
        // Status-word and line faults reshape the ask body, while a 404 from answerAsk gets the
        // Not Found page instead.
        body = status == 200 ? askBody(r.lines, faulty ? &fault : nullptr) : page("404 Not Found");
    } else if (req.command == "config.cgi") {
        if (req.method != "POST") return httpReply(400, page("400"), withLength);
        body = handleConfig(req.body);
    } else if (req.command == "dir.cgi") {
        body = listing();
    } else if (req.command == "upload.cgi") {
        QByteArray refusal = "not a POST";
        // For a POST, handleUpload replaces the "not a POST" refusal with its own reason when it
        // finds no file.
        if (req.method != "POST" || handleUpload(req, refusal).isEmpty())
            return httpReply(400, page("Upload failed: " + refusal), withLength);
        body = page("Upload OK");
    } else {
        // Any other target is taken as a stored file, matched by its name after a slash in any
        // letter case, e.g. "/show.txt" for SHOW.TXT. No match stays 404.
        status = 404;
        body = page("404 Not Found");
        const FileQuirks& q = state_.quirks;
        // The quirk delay applies to every file request, found or not, and never shortens a longer
        // delay fault.
        if (q.delayMs > 0) out.delayMs = std::max(out.delayMs, q.delayMs);
        for (const auto& [name, data] : state_.files) {
            if ('/' + name.toLower() != target.toLower()) continue;
            // A hidden ENDPROGRAM script answers 404 as if it were not stored.
            if (q.hideEndProgram && isEndProgramScript(data)) break;
            switch (q.perFile.value(FileQuirks::key(name), FileQuirks::Fault::None)) {
            case FileQuirks::Fault::Unauthorized:
                return httpReply(401, page("401 Unauthorized"), withLength,
                                 "WWW-Authenticate: Basic realm=\"LED\"\r\n");
            case FileQuirks::Fault::NotFound:
                break;
            case FileQuirks::Fault::Short:
                status = 200;
                // Half the file less one byte: 10 bytes give 4, and 0 or 1 byte give nothing.
                body = data.left(std::max<qsizetype>(0, data.size() / 2 - 1)); // never whole frames
                break;
            case FileQuirks::Fault::Truncated: {
                // Content-Length gives the whole size but only half follows: for 10 bytes the head
                // says 10 and 5 are sent. The header goes in just before the blank line that ends
                // the head.
                QByteArray r = httpReply(200, data.left(data.size() / 2), false);
                return r.insert(r.indexOf("\r\n\r\n") + 2,
                                "Content-Length: " + QByteArray::number(data.size()) + "\r\n");
            }
            case FileQuirks::Fault::None:
                status = 200;
                body = data;
                break;
            }
            break;
        }
        // A stored file goes out after its head as it is kept, not copied into the reply.
        if (status == 200 && !(faulty && fault.kind == Fault::Kind::Truncated)) {
            out.tail = body;
            return httpHead(status, body.size(), withLength);
        }
    }
    if (faulty && fault.kind == Fault::Kind::Truncated) {
        QByteArray r = httpReply(status, body, false);
        const qsizetype headEnd = r.indexOf("\r\n\r\n");
        // Content-Length claims 100 bytes more than follow, so the client waits for bytes that
        // never come.
        return r.insert(headEnd + 2, "Content-Length: " + QByteArray::number(body.size() + 100) + "\r\n");
    }
    return httpReply(status, body, withLength);
}

bool ControllerEmulator::receive(int fd, RecordedRequest& req) {
    QByteArray buf;
    RequestRead read;
    const qsizetype maxBody = maxBody_;
    while (read.state == RequestRead::State::NeedMore) {
        // The wait also watches wake_[0], and any result but 1 drops the request.
        if (waitReadable(fd, wake_[0], kRequestWaitMs) != 1) return false;
        const qsizetype had = buf.size();
        buf.resize(had + kHeadChunk);
        const ssize_t n = ::recv(fd, buf.data() + had, size_t(kHeadChunk), 0);
        // The buffer grows by a chunk before recv and is cut back to what arrived, or to its old
        // size on error or close.
        buf.resize(had + std::max<ssize_t>(n, 0));
        if (n < 0 && errno == EINTR) continue; // a signal is not the client going away
        if (n <= 0) return false;
        read = readRequestHead(buf, maxBody);
    }
    // A head that readRequestHead refuses closes the connection with no reply.
    if (read.state == RequestRead::State::Refused) return false;
    req = std::move(read.request);
    // raw keeps the head bytes, and log() later appends the body's start.
    req.raw = buf.first(read.bodyStart);

    // The body into a block of its own size, received in place.
    QByteArray body;
    try {
        // bodyLength comes from the client, so a size that cannot be allocated drops the
        // connection instead of ending the program.
        body = QByteArray(read.bodyLength, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Body bytes that arrived with the head are copied first, and bytes past bodyLength are
    // discarded.
    qsizetype have = std::min(buf.size() - read.bodyStart, read.bodyLength);
    std::memcpy(body.data(), buf.constData() + read.bodyStart, size_t(have));
    // The head buffer is freed before the rest arrives, so a large body is not held twice.
    buf = QByteArray();
    while (have < read.bodyLength) {
        if (waitReadable(fd, wake_[0], kRequestWaitMs) != 1) return false;
        // Receives straight into the body, at most kBodyChunk bytes per call.
        const ssize_t n =
            ::recv(fd, body.data() + have, size_t(std::min(read.bodyLength - have, kBodyChunk)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        have += n;
    }
    req.body = std::move(body);
    return true;
}

void ControllerEmulator::serve(int fd) {
    char chunk[16384];
    RecordedRequest req;
    if (!receive(fd, req)) return;
    // A malformed request gets 400 without answer(), so no fault is taken and the password
    // countdown does not move.
    const bool wellFormed = req.wellFormed;
    // Only the body's start stays in the log; left() shares a body that is short already.
    const QByteArray loggedBody = req.body.left(kLoggedBodyBytes);

    QByteArray reply;
    Outcome out;
    {
        std::lock_guard lock(m_);
        reply = wellFormed ? answer(req, out) : httpReply(400, page("400 Bad Request"), true);
        log(std::move(req), loggedBody);
    }
    // Notified after m_ is released, so woken waiters can take it at once.
    handled_.notify_all();

    // The delay waits on wake_ alone, and only its running out (0) lets the reply go; a wake byte
    // from stop ends the connection unanswered.
    if (out.delayMs > 0 && waitReadable(wake_[0], wake_[0], out.delayMs) != 0) return;
    if (out.silent) return; // closed without a word
    if (out.hold) {
        // Never answers: hold the connection until the client gives up or we stop.
        while (waitReadable(fd, wake_[0], 1000) != -1) {
            // Whatever the client sends is read and thrown away, and the client closing or a real
            // error ends the hold.
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
        }
        return;
    }
    writeAll(fd, reply, !out.tail.isEmpty());
    // The stored file goes out as a second write straight after its head.
    if (!out.tail.isEmpty()) writeAll(fd, out.tail);
}

std::uint16_t ControllerEmulator::startDiscovery(std::uint16_t replyPort) {
    // Replies to replyPort, with the other discovery options left at their defaults.
    return startDiscovery(DiscoveryOptions{{}, 0, replyPort});
}

std::uint16_t ControllerEmulator::startDiscovery(const DiscoveryOptions& options) {
    return discovery_->start(options);
}

QByteArray madeUpPassword() {
    // Twelve characters from a set without l, I, O, 0 and 1. sizeof chars - 1 leaves out the
    // terminating NUL.
    static const char chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QByteArray p;
    for (int i = 0; i < 12; ++i)
        p += chars[QRandomGenerator::system()->bounded(int(sizeof chars - 1))];
    return p;
}

} // namespace emu
