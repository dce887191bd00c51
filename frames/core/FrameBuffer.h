// Room for the frames of a rendered spot. A minute of frames at 256 x 128 is 147 MB, and on
// some machines (virtual ones above all) faulting that much fresh memory in 4 KiB pages costs
// more than rendering it; the block is therefore asked for in huge pages where the kernel
// offers them.
#pragma once

#include <QByteArray>

#include <cstdint>

// `bytes` bytes, not initialised. Throws std::bad_alloc when the memory is not there (never
// hands back a null block): the operation that asked catches it and leaves the project as
// it was.
QByteArray newFrameBytes(std::int64_t bytes);

// Tests: blocks larger than `bytes` fail as if the machine had no more memory; < 0 lifts it.
void setFrameAllocationLimitForTest(std::int64_t bytes);
