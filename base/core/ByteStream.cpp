/*
 * Bounds are checked without adding offset and n, so huge values cannot overflow.
 */
#include "base/core/ByteStream.h"

#include <algorithm>

bool MemorySource::readAt(qint64 offset, char* dst, qint64 n) {
    if (offset < 0 || n < 0 || offset > data_.size() || n > data_.size() - offset) return false;
    std::copy_n(data_.data() + offset, n, dst);
    return true;
}

bool FileSource::open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    size_ = file_.size();
    return true;
}

bool FileSource::readAt(qint64 offset, char* dst, qint64 n) {
    if (offset < 0 || n < 0 || offset > size_ || n > size_ - offset) return false;
    if (!file_.seek(offset)) return false;
    // QFile::read may return fewer bytes than asked; the loop goes on until n bytes arrive, and a
    // read of zero or an error fails.
    while (n > 0) {
        const qint64 got = file_.read(dst, n);
        if (got <= 0) return false;
        dst += got;
        n -= got;
    }
    return true;
}

bool MemorySink::write(QByteArrayView data) {
    bytes_.append(data);
    return true;
}

bool MemorySink::writeAt(qint64 offset, QByteArrayView data) {
    // Patching may not grow the buffer: data must end within what write() appended.
    if (offset < 0 || offset > bytes_.size() || data.size() > bytes_.size() - offset) return false;
    std::copy(data.begin(), data.end(), bytes_.data() + offset);
    return true;
}
