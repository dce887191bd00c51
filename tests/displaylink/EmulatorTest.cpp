// The emulator itself: what later work relies on beyond the command replies.
#include "displaylink/core/HttpRoutines.h"
#include "tools/emulator/ControllerEmulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Builds a request to e's address with fixed credentials; readMs sets the read time and the other
// timeout stays at 2000 ms.
HttpRequest at(const emu::ControllerEmulator& e, QByteArray target, int readMs = 5000) {
    return *displayRequest(
        {QString::fromLatin1(e.addressText()), QStringLiteral("admin"), QStringLiteral("secret")}, target,
        HttpTimeouts{2000, readMs});
}

TEST(Emulator, BindsOnlyLoopback) {
    // Non-loopback addresses, the any-address, a host name and the empty string all make start
    // fail and make discovery return port 0.
    for (const char* a : {"192.168.1.10", "0.0.0.0", "localhost", ""}) {
        emu::ControllerEmulator e("admin", "secret", a);
        EXPECT_FALSE(e.start()) << a;
        EXPECT_EQ(e.startDiscovery(), 0) << a;
    }
    emu::ControllerEmulator e("admin", "secret", "127.0.0.2");
    ASSERT_TRUE(e.start());
    EXPECT_NE(e.port(), 0);
    EXPECT_TRUE(HttpGetBinary(at(e, "/ask.cgi?ledon=0")).ok());
}

TEST(Emulator, ListingAndFilesAfterUploads) {
    emu::ControllerEmulator e;
    ASSERT_TRUE(e.start());
    HttpPostFile(at(e, "/upload.cgi"), "File", "001.PRG", "PLAY\r\n");
    HttpPostFile(at(e, "/upload.cgi"), "File", "001.ANM", QByteArray(96, '\x0f'));
    // Names compare without regard to case: 001.prg replaces 001.PRG in its place, first in the
    // listing, taking the new spelling and the 12-byte size.
    HttpPostFile(at(e, "/upload.cgi"), "File", "001.prg", "ENDPROGRAM\r\n"); // same file, replaced
    const HttpResponse dir = HttpGetBinary(at(e, "/dir.cgi"));
    ASSERT_TRUE(dir.ok());
    // Each listing line is name|size|0 ended by CRLF, in upload order.
    EXPECT_EQ(dir.body, "001.prg|12|0\r\n001.ANM|96|0\r\n");
    EXPECT_EQ(HttpGetBinary(at(e, QByteArray("/001.ANM\0", 9))).body, QByteArray(96, '\x0f'));
}

TEST(Emulator, ASilentConnectionDoesNotHoldUpOthersOrTheStop) {
    auto e = std::make_unique<emu::ControllerEmulator>();
    ASSERT_TRUE(e->start());
    // Status requests get no reply, so that connection stays open.
    e->injectFault("status", emu::Fault::of(emu::Fault::Kind::NoReply));
    // The held client expects Closed rather than Timeout; its 60 s read outlasts the test, so only
    // stop ending the connection can finish it.
    std::thread waiting(
        [&] { EXPECT_EQ(HttpGetBinary(at(*e, "/ask.cgi?status=0", 60000)).error, HttpError::Closed); });
    // Waiting until the emulator has read the held request ensures the next request really runs
    // alongside it.
    ASSERT_TRUE(e->waitForRequests(1));
    EXPECT_TRUE(HttpGetBinary(at(*e, "/ask.cgi?ledon=0")).ok());
    e->stop(); // ends the held connection; the waiting client sees it close
    waiting.join();
}

TEST(Emulator, AnswersDiscovery) {
    emu::ControllerEmulator e;
    ASSERT_TRUE(e.start());
    e.update([](emu::ControllerState& s) {
        s.hostName = "Hall";
        s.width = 160;
        s.height = 16;
    });
    // Discovery answers on its own UDP port; 0 would mean it did not start.
    const std::uint16_t udp = e.startDiscovery();
    ASSERT_NE(udp, 0);

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(udp);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Three probes that differ in case and line ending are sent before reading; exactly one reply
    // is expected.
    for (const char* d : {"EHLO\r\n", "ehlo", "EHLO"})
        ::sendto(fd, d, std::strlen(d), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // The reply carries the address, then the host name in brackets, the width in parentheses and
    // the height in braces.
    EXPECT_EQ(QByteArray(buf, int(n)), "HELO|127.0.0.1[Hall](160){16}");
    // Only the exact "EHLO" was answered.
    EXPECT_EQ(::poll(&p, 1, 100), 0);
    ::close(fd);
}

} // namespace
