#include "base/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    QByteArray templ = QFile::encodeName(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    fd_ = ::mkstemp(templ.data());
    if (fd_ < 0)
        return fail(QStringLiteral("Cannot create a file beside"));
    temp_ = QFile::decodeName(templ);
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
    return writeWhole(data, [this](const char* p, std::size_t n) { return ::write(fd_, p, n); }) ||
           fail(QStringLiteral("Cannot write"));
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

bool AtomicFileWriter::commit() {
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0)
        return fail(QStringLiteral("Cannot write"));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fd_ = -1;
        return fail(QStringLiteral("Cannot write"));
    }
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(QStringLiteral("Cannot replace"));
    temp_.clear();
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
