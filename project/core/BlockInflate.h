// Inflating a whole ZIP entry into memory the caller holds, a block at a time.
//
// Our own writer (ParallelDeflate.h) ends every kDeflateBlock bytes of the body on a sync
// flush, so the compressed bytes of each block can be inflated by libdeflate on their own:
// it is handed the 32 KiB before the block as a stored block in front and an empty final
// block behind, and writes the block straight into place. An entry not cut that way (written
// by another program, or a block libdeflate refuses) goes on through zlib from that block on,
// into the same place. Either way the compressed data is read from the source through a
// window of about a megabyte, nothing but the caller's memory holds the output, and the
// CRC-32 and the sizes are checked at the end.
#pragma once

#include "base/core/ByteStream.h"
#include "project/core/ZipContainer.h"

#include <cstdint>
#include <functional>

namespace ziparc {

// Called with the count of the entry's bytes inflated so far, after every kDeflateBlock of
// them at most; may throw to stop the work.
using InflateProgress = std::function<void(std::uint64_t done)>;

// Bytes [from, entry.size) of the entry into out; the bytes before `from` are inflated into a
// small buffer and only counted in the CRC. out may be null when from is the entry's size (a
// check of the CRC alone). Crc: the data does not inflate to exactly the entry's size and CRC.
Status inflateEntry(ByteSource& src, const Entry& entry, std::uint64_t from, char* out,
                    const InflateProgress& progress = {});

} // namespace ziparc
