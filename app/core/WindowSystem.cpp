/*
 * Reads the platform variables and decides whether windows could open. The cheap environment
 * checks come first. Only a local X server whose socket file exists is probed, by a real
 * connection attempt. localXSocket maps DISPLAY to that file, and socketAnswers tries the
 * connection.
 */
#include "app/core/WindowSystem.h"

#include <QList>
#include <QtGlobal>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool socketAnswers(const QString& path) {
    const QByteArray p = path.toLocal8Bit();
    sockaddr_un a{};
    // The zeroed address leaves room for the terminating NUL only when the path is shorter than
    // sun_path, so longer paths are refused.
    if (p.isEmpty() || std::size_t(p.size()) >= sizeof a.sun_path) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, p.constData(), std::size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true; // cannot tell: let Qt try
    // The descriptor is closed whether or not the connect succeeded.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

WindowSystemEnvironment currentWindowSystemEnvironment() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

QString localXSocket(const QByteArray& display) {
    QByteArray d = display;
    // Drops only "unix" and keeps the colon: "unix:1.0" becomes ":1.0", then "1", then
    // "/tmp/.X11-unix/X1".
    if (d.startsWith("unix:")) d = d.mid(4);
    // A host before the colon ("host:0") means a remote server, so the result is empty.
    if (!d.startsWith(':')) return {};
    const QByteArray number = d.mid(1).split('.').front();
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 0) return {};
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
}

bool hasWindowSystem(const WindowSystemEnvironment& env) {
    // Checks go in order: an explicit non-xcb platform, then Wayland when no platform is set, then
    // DISPLAY. Only then is a socket probed.
    if (!env.platform.isEmpty() && !env.platform.startsWith("xcb")) return true;
    if (env.platform.isEmpty() && !env.wayland.isEmpty()) return true;
    if (env.display.isEmpty()) return false;
    const QString socket = localXSocket(env.display);
    // Servers that listen only in the abstract namespace have no file: only a file that
    // refuses the connection tells that nothing answers.
    if (socket.isEmpty() || ::access(socket.toLocal8Bit().constData(), F_OK) != 0) return true;
    return socketAnswers(socket);
}
