#include "base/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

bool AtomicFileWriter::fail(const QString& what) {
    error_ = QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path_), QString::fromLocal8Bit(std::strerror(errno)));
    cancel();
    return false;
}

bool AtomicFileWriter::open(const QString& path) {
    cancel();
    error_.clear();
    path_ = path;
    written_ = writebackFrom_ = 0;
    QByteArray templ = QFile::encodeName(QFileInfo(path).absoluteFilePath()) + kTemporaryMarker + "XXXXXX";
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0)
        return fail(QStringLiteral("Cannot create a file beside"));
    temp_ = QFile::decodeName(templ);
    // Held until the file is committed or dropped: it tells a live save from a dead one.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    removeStaleTemporaries();
    // Keep the rights of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        ::fchmod(fd_, st.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

namespace {

// mkstemp's six characters.
bool isTemporarySuffix(const char* s) {
    int n = 0;
    for (; s[n]; ++n)
        if (!((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z') || (s[n] >= '0' && s[n] <= '9')))
            return false;
    return n == 6;
}

} // namespace

void AtomicFileWriter::removeStaleTemporaries() const {
    const QFileInfo target(path_);
    const QByteArray prefix = QFile::encodeName(target.fileName()) + kTemporaryMarker;
    const QByteArray own = QFile::encodeName(QFileInfo(temp_).fileName());
    DIR* dir = ::opendir(QFile::encodeName(target.absolutePath()).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) != 0 ||
            !isTemporarySuffix(name + prefix.size()) || own == name)
            continue;
        const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only a plain file of this user that no save holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

namespace {

// All of data through put, which takes what it can of the rest as write(2) does: a short
// write goes on from where it stopped. False with errno set.
template <class Put> bool writeWhole(QByteArrayView data, Put put) {
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = put(p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool AtomicFileWriter::write(QByteArrayView data) {
    if (fd_ < 0)
        return false;
    if (!writeWhole(data, [this](const char* p, std::size_t n) { return ::write(fd_, p, n); }))
        return fail(QStringLiteral("Cannot write"));
    written_ += data.size();
    constexpr qint64 kWritebackStep = qint64(8) << 20;
    if (written_ - writebackFrom_ >= kWritebackStep) {
        // Only a start: the disk takes it while the rest is being made.
        ::sync_file_range(fd_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return true;
}

bool AtomicFileWriter::writeAt(qint64 offset, QByteArrayView data) {
    if (fd_ < 0 || offset < 0)
        return false;
    const char* start = data.data();
    return writeWhole(data,
                      [&](const char* p, std::size_t n) {
                          return ::pwrite(fd_, p, n, off_t(offset + (p - start)));
                      }) ||
           fail(QStringLiteral("Cannot write"));
}

bool AtomicFileWriter::commit(const std::function<void()>& whileWaiting) {
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    fd_ = -1;
    const QByteArray temp = QFile::encodeName(temp_), target = QFile::encodeName(path_);
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    // The file's data, its new name, then the folder that holds the name: without the last a
    // power loss may still bring back the old file. A folder that cannot be synced at all
    // (EINVAL) is left as the system keeps it.
    struct Outcome {
        const char* failed = nullptr;
        int error = 0;
        bool renamed = false;
    };
    const auto flush = [&] {
        Outcome o;
        const auto failed = [&](const char* what) {
            o.failed = what;
            o.error = errno;
            return o;
        };
        if (::fsync(fd) != 0) {
            const Outcome f = failed("Cannot write");
            ::close(fd);
            return f;
        }
        if (::close(fd) != 0)
            return failed("Cannot write");
        if (::rename(temp.constData(), target.constData()) != 0)
            return failed("Cannot replace");
        o.renamed = true;
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return failed("Cannot sync the folder of");
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
        if (!synced)
            failed("Cannot sync the folder of");
        ::close(dir);
        return o;
    };
    Outcome o;
    if (!whileWaiting) {
        o = flush();
    } else {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread t([&] {
            const Outcome r = flush();
            std::lock_guard lock(m);
            o = r;
            done = true;
            cv.notify_one();
        });
        std::unique_lock lock(m);
        while (!cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
        lock.unlock();
        t.join();
    }
    if (o.renamed)
        temp_.clear();
    if (o.failed) {
        errno = o.error;
        return fail(QString::fromLatin1(o.failed));
    }
    return true;
}

void AtomicFileWriter::cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error) {
    AtomicFileWriter w;
    if (w.open(path) && w.write(data) && w.commit())
        return true;
    if (error)
        *error = w.errorString();
    return false;
}
