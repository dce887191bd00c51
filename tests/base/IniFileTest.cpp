/*
 * Tests IniFile. parse keeps comments, unknown lines and key order, and serialize writes them back
 * with CRLF endings. A write replaces its key in place, or adds it to the end of its section, or
 * adds a new section at the end of the file. Section and key names match without case, and values
 * are read as Windows-1250. Integers that cannot be read give the default. save replaces the file
 * whole and leaves the old file when it fails. writeString refuses line breaks and the control
 * characters tested here.
 */
#include "base/core/IniFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(IniFile, KeepsWhatItDoesNotKnowAndChangesOnlyWrittenValues) {
    const QByteArray original = "; made by hand\r\n"
                                "[Other]\r\n"
                                "Color = \"red, green\"\r\n"
                                "strange line\r\n"
                                "[LED]\r\n"
                                "Supervisor=1234\r\n"
                                "NewX=5\r\n"
                                "\r\n"
                                "[Main]\r\n"
                                "left=10\r\n";
    IniFile ini = IniFile::parse(original);
    // The quotes are dropped, the spaces around '=' are trimmed, and "other"/"color" match
    // "[Other]"/"Color" although the case differs.
    EXPECT_EQ(ini.readString("other", "color", {}), QStringLiteral("red, green"));
    // NewX changes in place. IP1 lands after the last key of [LED], before the blank line. [File]
    // does not exist yet, so it is added at the end.
    ini.writeInteger("LED", "NewX", 7);
    ini.writeString("LED", "IP1", "abc=");
    ini.writeInteger("File", "x", 1);
    EXPECT_EQ(ini.serialize(), QByteArray("; made by hand\r\n"
                                          "[Other]\r\n"
                                          "Color = \"red, green\"\r\n"
                                          "strange line\r\n"
                                          "[LED]\r\n"
                                          "Supervisor=1234\r\n"
                                          "NewX=7\r\n"
                                          "IP1=abc=\r\n"
                                          "\r\n"
                                          "[Main]\r\n"
                                          "left=10\r\n"
                                          "[File]\r\n"
                                          "x=1\r\n"));
}

TEST(IniFile, ReadsNamesWithoutCaseAndWindows1250Values) {
    // The value bytes are Windows-1250 and must come back as "łódź"; serializing and parsing again
    // gives the same text, so the encoding holds both ways.
    const IniFile ini = IniFile::parse("[File]\nLoad=C:\\Moje dokumenty\\\xB3\xF3\x64\x9F.led\n");
    EXPECT_EQ(ini.readString("FILE", "load", {}), QString::fromUtf8("C:\\Moje dokumenty\\łódź.led"));
    EXPECT_EQ(IniFile::parse(ini.serialize()).readString("File", "Load", {}), ini.readString("File", "Load", {}));
}

TEST(IniFile, IntegersFallBackToTheDefault) {
    const IniFile ini = IniFile::parse("[Main]\na=12\nb=x12\nc=\nd=$1F\ne= -3 \nf=99999999999\n");
    // "$1F" is read as hex 31 and " -3 " is trimmed. "x12", an empty value, a number too large for
    // int and a missing key all give the default -1.
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -1}, {"c", -1}, {"d", 31}, {"e", -3}, {"f", -1}, {"missing", -1}};
    for (const auto& [key, want] : cases)
        EXPECT_EQ(ini.readInteger("Main", key, -1), want) << key;
}

TEST(IniFile, DamagedFileStillReadsItsGoodLines) {
    // The length is given as 38 because the text starts with a NUL byte and would otherwise end
    // there.
    QByteArray junk("\x00\xFF\xFE[Main\r\n==\r\n[Main]\r\nwidth=800\r\n\x01\x02garbage", 38);
    const IniFile ini = IniFile::parse(junk);
    EXPECT_EQ(ini.readInteger("Main", "width", 0), 800);
    // What could not be understood is written back unchanged.
    EXPECT_EQ(IniFile::parse(ini.serialize()).serialize(), ini.serialize());
    // The damaged first line is kept byte for byte instead of being dropped.
    EXPECT_TRUE(ini.serialize().startsWith(QByteArray("\x00\xFF\xFE[Main\r\n", 10)));
}

TEST(IniFile, DeleteKeyRemovesEveryCopy) {
    IniFile ini = IniFile::parse("[LED]\nPS1=a\nps1=b\nIP1=c\n");
    // PS1 and ps1 are the same key without case, so both copies go.
    ini.deleteKey("LED", "PS1");
    EXPECT_FALSE(ini.hasKey("LED", "PS1"));
    // The input used bare LF, but serialize writes every line with CRLF.
    EXPECT_EQ(ini.serialize(), QByteArray("[LED]\r\nIP1=c\r\n"));
}

TEST(IniFile, SaveReplacesTheFileWhole) {
    TempDir dir;
    const QString path = dir.file("pelorit_rgb.ini");
    IniFile ini;
    ini.writeString("Main", "left", "10");
    ASSERT_TRUE(ini.save(path));
    // load returns an optional; it is empty only on failure, and a missing file is not a failure.
    auto back = IniFile::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->readInteger("Main", "left", 0), 10);
    // A missing file is an empty INI, not an error.
    EXPECT_TRUE(IniFile::load(dir.file("none.ini")).has_value());
}

TEST(IniFile, FailedSaveLeavesThePreviousFile) {
    TempDir dir;
    const QString path = dir.file("pelorit_rgb.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nleft=1\r\n");
    }
    IniFile ini;
    ini.writeString("Main", "left", QString(4096, u'x'));
    QString error;
    bool saved = true;
    {
        // While this object is alive, writes stop after 64 bytes, far short of the 4096-character
        // value. The save must report an error, and the old file must still read left=1.
        FileSizeLimit full(64); // the disk is "full" after 64 bytes
        saved = ini.save(path, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(IniFile::load(path)->readInteger("Main", "left", 0), 1);
}

TEST(IniFile, ValuesReadBackExactlyAsWritten) {
    // Quotes, padding, tabs, '=' and text that looks like a comment or a section header must all
    // read back unchanged. An empty value and a single space must too.
    const char* values[] = {"x", "\"x\"", "\"\"x\"\"", "  padded  ", "\ttab first", "\"", "\"\"",
                            "\"half", "a = b", "; not a comment", "[not a section]", "", " "};
    for (const char* v : values) {
        IniFile ini;
        ASSERT_TRUE(ini.writeString("File", "Load", QString::fromLatin1(v))) << v;
        // Twice through the file: a value must not change from one save to the next.
        const IniFile once = IniFile::parse(ini.serialize());
        EXPECT_EQ(once.readString("File", "Load", "missing"), QString::fromLatin1(v)) << v;
        IniFile again = once;
        again.writeString("File", "Load", once.readString("File", "Load", {}));
        EXPECT_EQ(IniFile::parse(again.serialize()).readString("File", "Load", "missing"), QString::fromLatin1(v))
            << v;
    }
}

TEST(IniFile, ALineBreakInAValueNeverMakesLinesOfItsOwn) {
    // Each value holds a line break or a control byte. The write must fail and leave the file as
    // it was: the old Load, the old NetworkPanel and only the sections File and Main.
    for (const char* v : {"/home/op/a\n[Main]\nNetworkPanel=sh -c evil", "a\rb", "a\r\nb", "nul\x01here"}) {
        IniFile ini = IniFile::parse("[File]\r\nLoad=/home/op/old.led\r\n[Main]\r\nNetworkPanel=nm-connection-editor\r\n");
        EXPECT_FALSE(ini.writeString("File", "Load", QString::fromLatin1(v))) << v;
        const IniFile back = IniFile::parse(ini.serialize());
        EXPECT_EQ(back.readString("File", "Load", {}), QStringLiteral("/home/op/old.led"));
        EXPECT_EQ(back.readString("Main", "NetworkPanel", {}), QStringLiteral("nm-connection-editor"));
        EXPECT_EQ(back.sections(), (QStringList{"File", "Main"}));
    }
    IniFile ini;
    // A Unicode line separator is refused too, and no empty key is left behind.
    EXPECT_FALSE(ini.writeString("File", "Load", QString(QChar::LineSeparator)));
    EXPECT_FALSE(ini.hasKey("File", "Load"));
}
