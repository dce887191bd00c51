/*
 * Opens web addresses and starts helper programs with an explicit argument list, never through a
 * shell. Callers may pass their own opener or starter in place of the desktop or QProcess.
 */
#include "app/core/Shell.h"

#include <QDesktopServices>
#include <QProcess>

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // A URL counts only if it parsed, names a host and uses http or https, in any letter case.
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool RunProgram(const QString& address, const std::function<bool(const QUrl&)>& open) {
    // StrictMode rejects malformed input rather than repairing it.
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    return open ? open(url) : QDesktopServices::openUrl(url);
}

bool startTool(const QString& program, const QStringList& arguments) {
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool PolaczeniaSieciowe(const QString& commandLine, const std::function<bool(const QString&, const QStringList&)>& start) {
    // "tool -a b" gives program "tool" and arguments "-a", "b". Quotes group words without any
    // shell.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return start ? start(program, parts) : startTool(program, parts);
}
