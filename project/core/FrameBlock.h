// The frame streams of an opened project in one block of memory.
//
// The loader inflates the body's streams once, straight into the block, and each row's stream
// is a view of its part of it: a QByteArray that holds the block, so the block lives while
// any row's stream does, and a stream that is changed gets memory of its own as any shared
// QByteArray does. The block is one allocation in huge pages (FrameBuffer.h): a project of
// many short spots would otherwise be faulted in 4 KiB at a time, which on virtual machines
// costs more than inflating it.
//
// Until every row that shares a block has let go of it, the block keeps the parts the others
// gave up: retainedFrameBytes says how much, so the budget counts memory the project holds.
#pragma once

#include "project/core/SpotRow.h"

#include <QByteArray>

#include <cstdint>

class FrameBlock {
public:
    // Room for `bytes` bytes of streams, not initialised; throws std::bad_alloc.
    explicit FrameBlock(std::int64_t bytes);

    char* data() { return data_; }
    // The bytes [offset, offset + size) as a stream that shares the block.
    QByteArray slice(std::int64_t offset, std::int64_t size);

private:
    QByteArray block_;
    char* data_ = nullptr;
};

// What the blocks that rows[0..storedRows) share hold beyond the streams of rows[0..spots),
// which the budget counts on their own.
std::int64_t retainedFrameBytes(const tTabPRG* rows, int storedRows, int spots);
