// Writing a file so that it is either the whole new content or the previous file.
//
// The data goes to a temporary file beside the target, is flushed to disk and then renamed
// over the target. Every write is checked to its last byte: a full disk or a size limit fails
// the whole save (QSaveFile was seen to commit a short file in that case).
#pragma once

#include <QByteArrayView>
#include <QString>

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter(); // an uncommitted file is discarded
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const QString& path);
    bool write(QByteArrayView data);
    // Overwrites bytes already written (a header patched once its data is known).
    bool writeAt(qint64 offset, QByteArrayView data);
    bool commit();
    void cancel();

    QString errorString() const { return error_; }

private:
    bool fail(const QString& what);

    QString path_;
    QString temp_;
    int fd_ = -1;
    QString error_;
};

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error = nullptr);
