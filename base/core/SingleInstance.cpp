/*
 * Wraps QLockFile to decide whether this is the only running copy, turning a failed lock into a
 * result code and, for real errors, a message.
 */
#include "base/core/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    // A holder that crashed leaves its lock; QLockFile checks whether that process still lives.
    lock_->setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::acquire() {
    // A timeout of zero makes a single attempt without waiting.
    if (lock_->tryLock(0))
        return Result::Acquired;
    switch (lock_->error()) {
    case QLockFile::LockFailedError:
        // Another live process holds the lock.
        return Result::AlreadyRunning;
    case QLockFile::PermissionError:
        error_ = QStringLiteral("Cannot create the lock file %1: permission denied.").arg(lock_->fileName());
        return Result::Failed;
    default:
        error_ = QStringLiteral("Cannot create the lock file %1.").arg(lock_->fileName());
        return Result::Failed;
    }
}
