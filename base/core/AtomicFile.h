// Writing a file so that it is either the whole new content or the previous file.
//
// The data goes to a temporary file beside the target, is flushed to disk and then renamed
// over the target, and the folder is flushed after the rename so that the new name survives
// a power loss too. Writeback of a large file starts while it is written, so that the flush
// at the commit has little left to wait for. Every write is checked to its last byte: a full disk or a size limit
// fails the whole save (QSaveFile was seen to commit a short file in that case).
//
// The temporary file is named after the target: "Reklama.led" + kTemporaryMarker + six
// letters or digits, and it is locked (flock) while it is written. A save killed midway leaves
// it behind, so opening the next write of the same target removes such files of that target
// that no live save holds (the lock went with the process); no other file is touched.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class AtomicFileWriter {
public:
    static constexpr char kTemporaryMarker[] = ".pelorit-tmp.";

    AtomicFileWriter() = default;
    ~AtomicFileWriter(); // an uncommitted file is discarded
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const QString& path);
    bool write(QByteArrayView data);
    // Overwrites bytes already written (a header patched once its data is known).
    bool writeAt(qint64 offset, QByteArrayView data);
    // whileWaiting, when given, is called every few milliseconds while the disk takes the file
    // (the flushes run on a thread of their own meanwhile); it must not throw.
    bool commit(const std::function<void()>& whileWaiting = {});
    void cancel();

    QString errorString() const { return error_; }
    // The temporary file being written (empty before open and after commit or cancel).
    QString temporaryPath() const { return temp_; }

private:
    bool fail(const QString& what);
    void removeStaleTemporaries() const;

    QString path_;
    QString temp_;
    int fd_ = -1;
    qint64 written_ = 0;
    qint64 writebackFrom_ = 0; // bytes below this were handed to the disk as they came
    QString error_;
};

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error = nullptr);
