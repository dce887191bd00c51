// An emulated update server: the maker's web server that holds the version files, the
// firmware images and the update pages, on loopback.
//
// HTTP/1.0, one request per connection, served one after another on a thread of its own (the
// program asks it one blocking request at a time). A request target may end in one NUL, as
// the version-file requests do; the file is found without it. Files are set by path; faults
// can be injected per path for the next N requests. Every request is recorded byte for byte.
#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace upd {

// The server's paths, as the program asks for them.
inline constexpr char kFirmwareVersionPath[] = "/pelorit/firmwareLPC1769.txt";
inline constexpr char kSoftwareVersionPath[] = "/pelorit/software.txt";
inline constexpr char kImagePathPl[] = "/pelorit/rivudare.pl.bin";
inline constexpr char kImagePathEn[] = "/pelorit/rivudare.en.bin";
inline constexpr char kPagePathPl[] = "/pelorit/update_pl.html";
inline constexpr char kPagePath[] = "/pelorit/update.html";

struct Fault {
    enum class Kind {
        NotFound,    // 404 with a page
        ServerError, // 500 with a page
        Close,       // closes without a reply
        NoLength,    // no Content-Length; the body runs to the close
        LengthShort, // announces fewer bytes than it sends
        LengthLong,  // announces more bytes than it sends, then closes
        AsHtml,      // the file is served as "text/html"
        Body,        // 200 with data as the body instead of the file
        Delay,       // answers after delayMs
        Trickle,     // sends the head, then the file a byte every delayMs (a stalled link)
    };
    Kind kind = Kind::NotFound;
    QByteArray data;
    int delayMs = 0;

    static Fault of(Kind k) { return {k, {}, 0}; }
    static Fault body(QByteArray b) { return {Kind::Body, std::move(b), 0}; }
    static Fault delay(int ms) { return {Kind::Delay, {}, ms}; }
    static Fault trickle(int msPerByte) { return {Kind::Trickle, {}, msPerByte}; }
};

struct Request {
    QByteArray raw;    // request line and headers as they arrived
    QByteArray target; // with its NUL, if it had one
};

// A version file: "Pelorit", the version in hundredths, a text, "OK".
QByteArray versionFile(int version, const QByteArray& text = "Pelorit");
// A made-up firmware image of size bytes (binary, as a real one: a vector table, then noise).
QByteArray madeUpImage(qsizetype size, std::uint32_t seed = 1);

class UpdateServerEmulator {
public:
    // address must lie in 127.0.0.0/8.
    explicit UpdateServerEmulator(QByteArray address = "127.0.0.1");
    ~UpdateServerEmulator();
    UpdateServerEmulator(const UpdateServerEmulator&) = delete;
    UpdateServerEmulator& operator=(const UpdateServerEmulator&) = delete;

    bool start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const { return port_; }
    QByteArray address() const { return address_; }

    void setFile(const QByteArray& path, QByteArray body, QByteArray contentType = "application/octet-stream");
    void removeFile(const QByteArray& path);
    // Both version files, and the images and pages a full server holds.
    void setVersions(int firmware, int software);
    void setImages(const QByteArray& image);
    void setPages();

    // The next `times` requests of path get the fault (times < 0: every one); "*" is every path.
    void injectFault(const QByteArray& path, const Fault& fault, int times = 1);
    void clearFaults();

    std::vector<Request> requests() const;
    void clearRequests();

private:
    struct File {
        QByteArray body;
        QByteArray type;
    };
    struct Pending {
        Fault fault;
        int left;
    };
    void loop();
    void serve(int fd);
    // trickleMs > 0: the body goes out a byte at a time, that far apart.
    QByteArray answer(const QByteArray& target, int& delayMs, bool& silent, int& trickleMs);
    bool takeFault(const QByteArray& path, Fault& out);

    QByteArray address_;
    std::uint16_t port_ = 0;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;

    mutable std::mutex m_;
    std::map<QByteArray, File> files_;
    std::map<QByteArray, std::deque<Pending>> faults_;
    std::vector<Request> requests_;
};

} // namespace upd
