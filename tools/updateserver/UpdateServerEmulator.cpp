/*
 * Serves files set by the caller over HTTP/1.0 on a loopback port, from a thread of its own and
 * one connection at a time. start binds and launches loop, which accepts and hands each connection
 * to serve; serve reads the head, records the request and chooses the reply through answer under
 * m_, then sends it outside the lock, so setFile, injectFault and requests can run on another
 * thread while a reply is held back. Faults queued per path, or for every path under "*", bend
 * replies for a set number of requests; stop ends every wait through the wake pipe.
 */
#include "tools/updateserver/UpdateServerEmulator.h"

#include "tools/emulator/LoopbackSocket.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace upd {
namespace {

constexpr int kRequestWaitMs = 5000;
constexpr qsizetype kMaxHead = 64 * 1024;

// A negative announced length leaves out Content-Length, so the client reads to the close; any
// status but 200 and 404 is labelled Internal Server Error.
QByteArray reply(int status, const QByteArray& type, const QByteArray& body, qsizetype announced) {
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    QByteArray r = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    r += "Server: update-server-emulator\r\n";
    r += "Content-Type: " + type + "\r\n";
    if (announced >= 0) r += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    return r + "\r\n" + body;
}

QByteArray page(const char* text) {
    return QByteArray("<html><body><h1>") + text + "</h1></body></html>\r\n";
}

} // namespace

QByteArray versionFile(int version, const QByteArray& text) {
    return "Pelorit\r\n" + QByteArray::number(version) + "\r\n" + text + "\r\nOK\r\n";
}

QByteArray madeUpImage(qsizetype size, std::uint32_t seed) {
    QByteArray b(size, '\0');
    QRandomGenerator g(seed);
    // The generator is seeded, so the same size and seed give the same bytes each time.
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(g.bounded(256));
    // A Cortex-M vector table: the stack top and the reset address, little-endian.
    const unsigned char head[] = {0x00, 0x80, 0x00, 0x10, 0xc1, 0x01, 0x00, 0x00};
    for (qsizetype i = 0; i < qsizetype(sizeof head) && i < size; ++i)
        b[i] = char(head[i]);
    return b;
}

UpdateServerEmulator::UpdateServerEmulator(QByteArray address) : address_(std::move(address)) {}

UpdateServerEmulator::~UpdateServerEmulator() {
    stop();
}

bool UpdateServerEmulator::start(std::uint16_t port) {
    // A second start while running returns true without binding again, whatever port it is given.
    if (thread_.joinable()) return true;
    if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    listenFd_ = emu::listenOnLoopback(address_, port, port_, 16);
    if (listenFd_ < 0) return false;
    thread_ = std::thread([this] { loop(); });
    return true;
}

void UpdateServerEmulator::stop() {
    if (thread_.joinable()) {
        const char c = 1;
        // The byte is never read back, so the pipe stays readable and every later wait in loop and
        // serve returns at once until the thread is joined.
        [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
        thread_.join();
    }
    for (int* fd : {&listenFd_, &wake_[0], &wake_[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void UpdateServerEmulator::loop() {
    for (;;) {
        const int w = emu::waitReadable(listenFd_, wake_[0], -1);
        if (w < 0) return;
        if (w == 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Connections are served one at a time, so a delayed or trickled reply holds up the next
        // client.
        serve(fd);
        ::close(fd);
    }
}

void UpdateServerEmulator::serve(int fd) {
    QByteArray buf;
    char chunk[4096];
    while (buf.indexOf("\r\n\r\n") < 0) {
        if (emu::waitReadable(fd, wake_[0], kRequestWaitMs) != 1) return;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // The size is tested before each append, so the head may reach kMaxHead plus one chunk
        // before the connection is dropped.
        if (n <= 0 || buf.size() > kMaxHead) return;
        buf.append(chunk, n);
    }
    const QByteArray head = buf.left(buf.indexOf("\r\n\r\n"));
    const QByteArray line = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    // The target runs from the first space to the last one: it may hold a NUL.
    const qsizetype sp1 = line.indexOf(' '), sp2 = line.lastIndexOf(' ');
    const QByteArray target = sp1 > 0 && sp2 > sp1 ? line.mid(sp1 + 1, sp2 - sp1 - 1) : QByteArray();
    int delayMs = 0;
    int trickleMs = 0;
    bool silent = false;
    QByteArray out;
    {
        std::lock_guard lock(m_);
        // Every request is recorded before the reply is chosen, silent ones included; a method
        // other than GET gets a 404 and uses up no fault.
        requests_.push_back({head, target});
        out = line.startsWith("GET ") ? answer(target, delayMs, silent, trickleMs)
                                      : reply(404, "text/html", page("Not Found"), -1);
    }
    // Both poll entries are the wake pipe, so this waits out delayMs and returns 0, or ends early
    // on stop.
    if (delayMs > 0 && emu::waitReadable(wake_[0], wake_[0], delayMs) != 0) return;
    if (silent) return;
    if (trickleMs <= 0) {
        emu::writeAll(fd, out);
        return;
    }
    const qsizetype bodyAt = out.indexOf("\r\n\r\n") + 4;
    emu::writeAll(fd, out.left(bodyAt));
    for (qsizetype i = bodyAt; i < out.size(); ++i) {
        // Stopping, or the client gone (its close makes the socket readable), ends it.
        if (emu::waitReadable(fd, wake_[0], trickleMs) != 0) return;
        if (::send(fd, out.constData() + i, 1, MSG_NOSIGNAL) != 1) return;
    }
}

bool UpdateServerEmulator::takeFault(const QByteArray& path, Fault& out) {
    // The request's own path is tried before the "*" queue.
    for (const QByteArray& key : {path, QByteArray("*")}) {
        auto it = faults_.find(key);
        if (it == faults_.end() || it->second.empty()) continue;
        Pending& p = it->second.front();
        out = p.fault;
        // A fault given times of 0 or less never leaves the queue; with times 2 it serves two
        // requests, then the next fault queued for that path takes over.
        if (p.left > 0 && --p.left == 0) it->second.pop_front();
        return true;
    }
    return false;
}

QByteArray UpdateServerEmulator::answer(const QByteArray& target, int& delayMs, bool& silent,
                                        int& trickleMs) {
    QByteArray path = target;
    // The NUL is dropped for the lookup only; requests_ keeps the target with it.
    if (path.endsWith('\0')) path.chop(1);
    Fault f;
    const bool faulty = takeFault(path, f);
    const auto it = files_.find(path);
    // NotFound, ServerError, Close and Body answer before the file is looked up, so they work for
    // paths with no file; Delay and Trickle fall through and serve the file as usual.
    if (faulty) {
        switch (f.kind) {
        case Fault::Kind::NotFound: return reply(404, "text/html", page("Not Found"), -1);
        case Fault::Kind::ServerError: return reply(500, "text/html", page("Server Error"), -1);
        case Fault::Kind::Close: silent = true; return {};
        case Fault::Kind::Body: return reply(200, "application/octet-stream", f.data, f.data.size());
        case Fault::Kind::Delay: delayMs = f.delayMs; break;
        case Fault::Kind::Trickle:
            trickleMs = std::max(1, f.delayMs);
            break;
        default: break;
        }
    }
    if (it == files_.end()) return reply(404, "text/html", page("Not Found"), -1);
    const File& file = it->second;
    const qsizetype size = file.body.size();
    if (!faulty) return reply(200, file.type, file.body, size);
    switch (f.kind) {
    case Fault::Kind::NoLength: return reply(200, file.type, file.body, -1);
    // LengthShort announces 100 bytes fewer but never below 0, so a 60-byte file announces 0;
    // LengthLong announces 100 more than it sends.
    case Fault::Kind::LengthShort: return reply(200, file.type, file.body, std::max<qsizetype>(0, size - 100));
    case Fault::Kind::LengthLong: return reply(200, file.type, file.body, size + 100);
    case Fault::Kind::AsHtml: return reply(200, "text/html", file.body, size);
    default: return reply(200, file.type, file.body, size);
    }
}

void UpdateServerEmulator::setFile(const QByteArray& path, QByteArray body, QByteArray contentType) {
    std::lock_guard lock(m_);
    files_[path] = {std::move(body), std::move(contentType)};
}

void UpdateServerEmulator::removeFile(const QByteArray& path) {
    std::lock_guard lock(m_);
    files_.erase(path);
}

void UpdateServerEmulator::setVersions(int firmware, int software) {
    setFile(kFirmwareVersionPath, versionFile(firmware, "LPC1769"), "text/plain");
    setFile(kSoftwareVersionPath, versionFile(software), "text/plain");
}

void UpdateServerEmulator::setImages(const QByteArray& image) {
    setFile(kImagePathPl, image);
    setFile(kImagePathEn, image);
}

void UpdateServerEmulator::setPages() {
    setFile(kPagePathPl, page("Nowa wersja programu Pelorit"), "text/html; charset=utf-8");
    setFile(kPagePath, page("A new version of Pelorit"), "text/html");
}

void UpdateServerEmulator::injectFault(const QByteArray& path, const Fault& fault, int times) {
    std::lock_guard lock(m_);
    // Faults for one path are used in the order injected, each for its own count.
    faults_[path].push_back({fault, times});
}

void UpdateServerEmulator::clearFaults() {
    std::lock_guard lock(m_);
    faults_.clear();
}

std::vector<Request> UpdateServerEmulator::requests() const {
    std::lock_guard lock(m_);
    return requests_;
}

void UpdateServerEmulator::clearRequests() {
    std::lock_guard lock(m_);
    requests_.clear();
}

} // namespace upd
