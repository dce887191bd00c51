/*
 * Checks the program's gateways to the outside world and its text dump. RunProgram passes an
 * address to the opener it is given only when the address is a web address. PolaczeniaSieciowe
 * splits a command line into a program and its arguments and hands them to a starter without a
 * shell. The dump lists each text of the loaded language on one line.
 */
#include "app/core/Shell.h"
#include "app/core/TextDump.h"

#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include <gtest/gtest.h>

TEST(Shell, OnlyWebAddressesAreOpened) {
    QStringList opened;
    const auto open = [&](const QUrl& u) {
        opened << u.toString();
        return true;
    };
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/", true}, {"http://10.0.0.1/index.html", true}, {"HTTP://example.com", true},
        {"file:///etc/passwd", false},      {"/usr/bin/xterm", false},            {"ncpa.cpl", false},
        {"javascript:alert(1)", false},     {"ftp://example.com", false},         {"http://", false},
        {"", false}};
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(RunProgram(QString::fromLatin1(address), open), ok) << address;
    // Three opened addresses show that the opener is called only for the accepted cases.
    EXPECT_EQ(opened.size(), 3);
}

TEST(Shell, NetworkPanelCommandIsSplitWithoutAShell) {
    QString program;
    QStringList args;
    const auto start = [&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    };
    // The quoted part stays a single argument, semicolon and all, because no shell ever parses it.
    EXPECT_TRUE(PolaczeniaSieciowe(QStringLiteral("nm-connection-editor --show \"My LAN; rm -rf /\""), start));
    EXPECT_EQ(program, QStringLiteral("nm-connection-editor"));
    EXPECT_EQ(args, (QStringList{"--show", "My LAN; rm -rf /"}));
    // An empty command is refused before the starter is called, and a program that cannot be
    // started returns false through the default starter.
    EXPECT_FALSE(PolaczeniaSieciowe(QString(), start));
    EXPECT_FALSE(PolaczeniaSieciowe(QStringLiteral("/nonexistent/program-for-sure")));
}

TEST(TextDump, LinesOfEveryTextWithLineBreaksShown) {
    // The Polish table is loaded first, so the dump shows its texts, which are decoded from cp1250
    // before the checks.
    TTranslator::InitializeLanguage(Polski);
    const QString dump = cp1250::decode(textDump());
    const QStringList lines = dump.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.front(), QStringLiteral("Text000\t[Animation]"));
    // A text that held a line break appears with "||" in its place, which keeps it on one CRLF
    // line.
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Text835\tGodzina załączenia||wyświetlacza")));
    EXPECT_FALSE(dump.contains(QStringLiteral("Text113")));
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r'));
}
