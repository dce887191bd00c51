// A signal that interrupts the emulator's read of a request must not lose the request. The
// interruption is made certain by standing in for recv(): when armed, the first call made on
// another thread than the test's fails with EINTR, as an interrupted call does.
#include "displaylink/core/HttpRoutines.h"
#include "tools/emulator/ControllerEmulator.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {
std::atomic<bool> interruptOnce{false};
std::thread::id testThread;
} // namespace

extern "C" ssize_t recv(int fd, void* buf, size_t len, int flags) {
    if (interruptOnce && std::this_thread::get_id() != testThread && interruptOnce.exchange(false)) {
        errno = EINTR;
        return -1;
    }
    return ::syscall(SYS_recvfrom, fd, buf, len, flags, nullptr, nullptr);
}

namespace {

TEST(EmulatorReads, AnInterruptedReceiveIsTriedAgain) {
    emu::ControllerEmulator emu("admin", "secret");
    ASSERT_TRUE(emu.start());
    testThread = std::this_thread::get_id();
    interruptOnce = true;
    const auto req = displayRequest(
        {QString::fromLatin1(emu.addressText()), QStringLiteral("admin"), QStringLiteral("secret")},
        QByteArray("/ask.cgi?ledon=0", 16) + '\0', HttpTimeouts{2000, 5000});
    ASSERT_TRUE(req);
    const HttpResponse r = HttpGetBinary(*req);
    EXPECT_FALSE(interruptOnce); // the emulator did meet the interruption
    ASSERT_TRUE(r.ok()) << r.why.toStdString();
    EXPECT_EQ(r.body, "ledon\r\n1\r\n0\r\nOK\r\n");
}

} // namespace
