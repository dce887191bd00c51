// One running copy of the program per user: a lock file that a live process holds.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance {
public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    explicit SingleInstance(const QString& lockPath);
    // A lock left by a process that no longer runs is taken over.
    Result acquire();
    QString errorText() const { return error_; }

private:
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};
