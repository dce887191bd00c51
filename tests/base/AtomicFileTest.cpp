// The atomic writer's temporary files: named as its own, left by a killed save, removed by the
// next save of the same target, and no other file with them.
#include "base/core/AtomicFile.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

TEST(AtomicFile, TheTemporaryFileIsNamedAfterItsTargetAndGoesWithTheCommit) {
    TempDir dir;
    const QString target = dir.file("Reklama.led");
    AtomicFileWriter w;
    ASSERT_TRUE(w.open(target));
    const QString temp = QFileInfo(w.temporaryPath()).fileName();
    EXPECT_TRUE(temp.startsWith(QStringLiteral("Reklama.led.pelorit-tmp."))) << temp.toStdString();
    EXPECT_EQ(temp.size(), QStringLiteral("Reklama.led.pelorit-tmp.").size() + 6);
    ASSERT_TRUE(w.write("PK"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{temp});
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Reklama.led")});
    EXPECT_EQ(readAll(target), QByteArray("PK"));
}

// A save killed midway leaves its temporary file; the next save of that target removes it,
// and only files that are the program's own temporaries of that target and held by no save.
TEST(AtomicFile, TheNextSaveRemovesStaleTemporariesOfItsTargetOnly) {
    TempDir dir;
    const QString target = dir.file("x.led");

    // A save killed after its first bytes: the process ends without a word.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter* w = new AtomicFileWriter;
        _exit(w->open(target) && w->write("PK\x03\x04 half a project") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList killed = filesIn(dir.path());
    ASSERT_EQ(killed.size(), 1);
    EXPECT_TRUE(killed[0].startsWith(QStringLiteral("x.led.pelorit-tmp.")));

    const QStringList kept = {
        QStringLiteral("x.led.123456"),             // an older program's name: nothing says whose
        QStringLiteral("x.led.pelorit-tmp.12345"),  // not six characters
        QStringLiteral("x.led.pelorit-tmp.1234567"),
        QStringLiteral("x.led.pelorit-tmp.12-456"),
        QStringLiteral("y.led.pelorit-tmp.123456"), // another target's
        QStringLiteral("xx.led.pelorit-tmp.123456"),
        QStringLiteral("x.led.pelorit-tmp.Folder"), // not a plain file
        QStringLiteral("x.led.pelorit-tmp.Link01"),
        QStringLiteral("x.led.pelorit-tmp.Held01"), // a save still writing it
    };
    for (const QString& name : kept)
        if (name.endsWith(QStringLiteral("Folder")))
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        else if (name.endsWith(QStringLiteral("Link01")))
            ASSERT_TRUE(QFile::link(dir.file(killed[0]), dir.file(name)));
        else
            put(dir.file(name), "data of another program");
    put(dir.file("x.led.pelorit-tmp.Stale1"), QByteArray());
    const int held = ::open(QFile::encodeName(dir.file("x.led.pelorit-tmp.Held01")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    QString error;
    ASSERT_TRUE(writeFileAtomically(target, "new", &error)) << error.toStdString();
    ::close(held);

    QStringList expected = kept;
    expected << QStringLiteral("x.led");
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(readAll(target), QByteArray("new"));
    // The link went nowhere with the file it named.
    EXPECT_FALSE(QFileInfo::exists(dir.file(killed[0])));
}

// Two saves of one target at once: neither takes the other's file for a stale one.
TEST(AtomicFile, ASaveInProgressIsNotStale) {
    TempDir dir;
    const QString target = dir.file("x.led");
    AtomicFileWriter first, second;
    ASSERT_TRUE(first.open(target));
    ASSERT_TRUE(first.write("first"));
    ASSERT_TRUE(second.open(target));
    ASSERT_TRUE(second.write("second"));
    EXPECT_TRUE(QFileInfo::exists(first.temporaryPath()));
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(readAll(target), QByteArray("first"));
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(readAll(target), QByteArray("second"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("x.led")});
}
