// libFuzzer target over the project-file loader: any bytes as a ".led" file.
//
// The loader must refuse what it cannot read without crashing, leaking or hanging, and
// never allocate more than the body cap allows (kept small here so the fuzzer's memory
// limit is never the thing that stops a run).
#include "base/core/ByteStream.h"
#include "base/core/StatusPort.h"
#include "project/core/ProjectArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource src(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    auto body = std::make_unique<ProjectBody>();
    NullStatus status;
    BodyLimits limits;
    limits.maxBody = 64u << 20;
    const ArchiveReadResult r =
        readProjectArchive(src, QStringLiteral("fuzz.led"), *body, status, {}, limits);
    // A loaded project holds what its header announced.
    if (r.outcome == ArchiveReadResult::Outcome::Loaded &&
        (body->header.TabDirCount < 0 || body->header.TabDirCount > layout::kStoredRows))
        __builtin_trap();
    return 0;
}
