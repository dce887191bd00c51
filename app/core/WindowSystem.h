// Whether the program has a screen to open its windows on, decided before Qt is asked: without
// one Qt aborts with advice to reinstall, where the operator needs one plain line.
#pragma once

#include <QByteArray>
#include <QString>

struct WindowSystemEnvironment {
    QByteArray platform; // QT_QPA_PLATFORM
    QByteArray display;  // DISPLAY
    QByteArray wayland;  // WAYLAND_DISPLAY
};

WindowSystemEnvironment currentWindowSystemEnvironment();

// False only when the windows would go to X and there is no X server to take them: DISPLAY
// unset, or naming a server on this machine whose socket does not answer. A platform chosen
// by hand (offscreen, wayland, ...) and a remote X server are left to Qt.
bool hasWindowSystem(const WindowSystemEnvironment& env);

// The socket of a local X server (":1" or "unix:1.0" is "/tmp/.X11-unix/X1"); empty for a
// remote or unreadable DISPLAY.
QString localXSocket(const QByteArray& display);
