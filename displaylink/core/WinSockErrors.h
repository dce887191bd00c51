// The socket layer's error numbers and texts. The layer speaks the WinSock numbers its
// messages were written for (10048 "Address already in use", 11001 "Host not found"), so the
// system's errno and the resolver's codes are mapped onto them once, here, and each thread
// keeps its last one the way WinSock does.
#pragma once

#include <QString>

namespace winsock {

inline constexpr int NoError = 0;
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// The WinSock number for an errno value; a value WinSock has no number for is kept as it is
// (and then reads "Not a WinSock error").
int fromErrno(int err);
// The WinSock number for a getaddrinfo() result (EAI_NONAME is 11001, ...).
int fromResolver(int eai);

// 0 "No Error"; each of the 49 WinSock numbers its short description; 11004 the empty text;
// anything else "Not a WinSock error".
QString errorText(int code);

// The calling thread's last error, as WSAGetLastError() would give it.
int lastError();
void setLastError(int code);
// Records errno as the calling thread's last error.
void setLastErrorFromErrno();

} // namespace winsock
