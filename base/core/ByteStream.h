// Where a binary format's bytes come from and go to, kept apart from the format itself.
//
// A ByteSource is read at offsets (a ZIP reader walks headers and then streams one entry);
// a ByteSink is appended to and may patch what it already holds (a ZIP writer fills in a
// header's CRC once the data has gone by). Each has a file and a memory version, so tests
// and the fuzzer run the same format code on bytes in memory.
#pragma once

#include "base/core/AtomicFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // Exactly n bytes at offset, or false (past the end or a read error).
    virtual bool readAt(qint64 offset, char* dst, qint64 n) = 0;
    virtual QString errorString() const { return {}; }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(QByteArrayView data) : data_(data) {}
    qint64 size() const override { return data_.size(); }
    bool readAt(qint64 offset, char* dst, qint64 n) override;

private:
    QByteArrayView data_;
};

class FileSource final : public ByteSource {
public:
    bool open(const QString& path);
    qint64 size() const override { return size_; }
    bool readAt(qint64 offset, char* dst, qint64 n) override;
    QString errorString() const override { return file_.errorString(); }

private:
    QFile file_;
    qint64 size_ = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(QByteArrayView data) = 0;
    virtual bool writeAt(qint64 offset, QByteArrayView data) = 0;
    virtual QString errorString() const { return {}; }
};

class MemorySink final : public ByteSink {
public:
    bool write(QByteArrayView data) override;
    bool writeAt(qint64 offset, QByteArrayView data) override;
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Writes through an open AtomicFileWriter; committing stays with its owner.
class AtomicFileSink final : public ByteSink {
public:
    explicit AtomicFileSink(AtomicFileWriter& file) : file_(file) {}
    bool write(QByteArrayView data) override { return file_.write(data); }
    bool writeAt(qint64 offset, QByteArrayView data) override { return file_.writeAt(offset, data); }
    QString errorString() const override { return file_.errorString(); }

private:
    AtomicFileWriter& file_;
};
