// A project file's archive read from any ByteSource: the entry chosen by the file's
// extension, inflated and checked into a ProjectBody. No program state and no questions
// here, so the loader runs the same on a file, on bytes in memory and under the fuzzer.
#pragma once

#include "base/core/ByteStream.h"
#include "project/core/ProjectBody.h"

#include <QString>

#include <cstdint>
#include <functional>

class StatusPort;

struct ArchiveReadResult {
    enum class Outcome {
        Loaded,
        Refused,   // not a project of ours: show text `refusal` (610, 611)
        Crc,       // the chosen entry is damaged: the archive's "CRC Error in" message
        ReadError, // the source could not be read
    };
    Outcome outcome = Outcome::Refused;
    int refusal = 610;
    QString detail;    // with 610: what was wrong, for the message's second line
    QString entryName; // the chosen entry
    std::uint64_t bytes = 0; // the body's; for kStreamsOverBudget its streams'
};

// ".LED" for "Reklama.led"; empty when the last path part has no dot. The entry whose name
// ends like the file's own is the project.
QString upperExtension(const QString& name);

// Reads the last entry whose extension matches fileName's into out (which is left
// half-filled on failure: callers read into a project of their own).
ArchiveReadResult readProjectArchive(ByteSource& src, const QString& fileName, ProjectBody& out,
                                     StatusPort& status,
                                     const std::function<void(const QString&)>& debugLine = {},
                                     const BodyLimits& limits = {});
