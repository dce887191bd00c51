// The socket pieces the emulators share: a TCP listener that binds loopback only, a wait that
// a wake pipe can end, and a blocking write of a whole reply.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace emu {

// A listening socket on address (which must lie in 127.0.0.0/8) and port (0: the system's
// choice, written to bound); -1 when the address is not loopback or binding fails.
int listenOnLoopback(const QByteArray& address, std::uint16_t port, std::uint16_t& bound, int backlog = 128);

// Waits for fd to become readable or the wake pipe to fire; 1 readable, 0 time-out, -1 woken.
int waitReadable(int fd, int wakeFd, int timeoutMs);

// Sends all of bytes; a client that went away is not told anything. more: further bytes
// follow at once (they go out together, not held back by the small first piece).
void writeAll(int fd, const QByteArray& bytes, bool more = false);

} // namespace emu
