// Opening web pages and starting helper programs, without a shell in between.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Only http and https addresses are opened (in the desktop's browser); nothing is waited for.
// Anything else is refused and false returned.
bool isWebAddress(const QUrl& url);
bool RunProgram(const QString& address, const std::function<bool(const QUrl&)>& open = {});

// Starts a program with a fixed argument list, detached; false when it cannot start.
bool startTool(const QString& program, const QStringList& arguments);

// The network-connections panel: a configured command line (program and arguments, split
// without a shell).
bool PolaczeniaSieciowe(const QString& commandLine, const std::function<bool(const QString&, const QStringList&)>& start = {});
