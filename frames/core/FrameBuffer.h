// Room for the frames of a rendered spot. A minute of frames at 256 x 128 is 147 MB, and on
// some machines (virtual ones above all) faulting that much fresh memory in 4 KiB pages costs
// more than rendering it; the block is therefore asked for in huge pages where the kernel
// offers them.
#pragma once

#include <QByteArray>

#include <cstdint>

// `bytes` bytes, not initialised.
QByteArray newFrameBytes(std::int64_t bytes);
