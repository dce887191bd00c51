/*
 * Checks the lock file that lets only one copy run. A second holder of the same path is told a
 * copy already runs. A lock naming a process that has ended is taken over. A path that cannot be
 * created gives Failed with an error text, not AlreadyRunning.
 */
#include "base/core/SingleInstance.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondHolderIsToldThatOneRuns) {
    TempDir dir;
    SingleInstance first(dir.file("PeloritRGB_LED.lock"));
    ASSERT_EQ(first.acquire(), SingleInstance::Result::Acquired);
    SingleInstance second(dir.file("PeloritRGB_LED.lock"));
    EXPECT_EQ(second.acquire(), SingleInstance::Result::AlreadyRunning);
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver) {
    TempDir dir;
    const QString path = dir.file("PeloritRGB_LED.lock");
    // A lock file naming a process that has ended, as a crash leaves it.
    QProcess p;
    p.start("true");
    ASSERT_TRUE(p.waitForFinished());
    // processId() is 0 once no process runs, so 999999 is used then and the file always names a
    // nonzero id.
    const qint64 deadPid = p.processId() ? p.processId() : 999999;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lock holds a process id, a name and the host name, each on its own line.
    f.write(QByteArray::number(deadPid == 0 ? 999999 : deadPid) + "\npelorit\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleInstance again(path);
    EXPECT_EQ(again.acquire(), SingleInstance::Result::Acquired);
}

TEST(SingleInstance, LockThatCannotBeCreatedIsAnErrorNotARunningCopy) {
    SingleInstance s("/nonexistent-folder/for/sure/PeloritRGB_LED.lock");
    EXPECT_EQ(s.acquire(), SingleInstance::Result::Failed);
    EXPECT_FALSE(s.errorText().isEmpty());
}
