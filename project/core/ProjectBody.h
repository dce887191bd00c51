// The body of a project file: the header, all 256 schedule rows, their script and report
// lines, and their frame streams, back to back (layout in ProjectLayout.h).
//
// Writing: prepareBody encodes everything but the frame streams into one small buffer
// (about 300 kB) and checks what the format cannot hold; writeBody then sends that buffer
// and each stream, untouched, through the ZIP writer in pieces, letting events through
// between them. The streams are never copied.
//
// Reading: readBody streams the header, the rows and the lines through zlib and checks every
// field, length and size; only then, and only when the sizes add up to the entry and fit the
// budget, is memory for the frames taken, and the entry is inflated once more, its frames
// straight into one block that the rows' streams share (FrameBlock.h). Nothing is read into
// the caller's project: it gets a whole, checked ProjectBody or a refusal.
#pragma once

#include "project/core/InfoHeader.h"
#include "project/core/ProjectLayout.h"
#include "project/core/SpotRow.h"
#include "project/core/ZipContainer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class StatusPort;

using StoredRows = std::array<tTabPRG, layout::kStoredRows>;

struct ProjectBody {
    tInfoHeader header;
    StoredRows rows;
};

// The largest body written or read: a frame stream's size is a signed 32-bit field, and a
// body beyond it would cost more memory than any display's project needs.
inline constexpr std::uint64_t kMaxProjectBody = 0x7FFFFFFF;

struct BodyLimits {
    std::uint64_t maxBody = kMaxProjectBody;
    std::uint64_t maxStream = 0x7FFFFFFF;
    // All frame streams together (the project's memory budget, ProjectBudget.h).
    std::uint64_t maxStreams = UINT64_MAX;
};

// The refusal of a body whose streams pass maxStreams; the result's bytes are their sum.
inline constexpr int kStreamsOverBudget = 1397;

// A row's script, and its report, hold at most this many bytes of lines (Windows-1250,
// without line ends): the most a script fetched from a display may hold, and far more than
// the editors write (a script of at most 9 lines of up to 252 bytes, a report of at most 27
// lines of up to 255).
inline constexpr std::int64_t kMaxRowLineBytes = 16 * 1024;

// What the lines of a body take in memory once read (QString, UTF-16, and its list entry):
// counted in the budget with the streams.
std::int64_t lineMemoryBytes(std::int64_t lineBytes, int lines);

// Work is let through to the window after at most this many body bytes, inside a stream too.
inline constexpr std::uint64_t kLetThroughBytes = 256 * 1024;

// A refusal found in the header, the rows or the lines checks the entry's CRC first (a file
// damaged on the way is told as damaged) only when no more than this is left to inflate: a
// refusal costs little more than the reading it needed.
inline constexpr std::uint64_t kRefusalCheckBytes = std::uint64_t(16) << 20;

// One stored row from the row's fields as they stand (its size fields included).
QByteArray encodeRow(const tTabPRG& row);

// The first field of a stored row that is out of range (a text longer than its field, a
// Boolean other than 0 or 1, an unknown spot or parameter type, a negative length); nothing
// for a sound row.
std::optional<StoredFault> rowFault(QByteArrayView bytes);

// A stored row into row; false when rowFault finds a field out of range.
// The scripts, reports and frames are left empty: they follow the rows in the body.
bool decodeRow(QByteArrayView bytes, tTabPRG& row);

// A row's line lengths and stream size as the file stores them (the schedule keeps them
// as last saved).
void fillStoredSizes(tTabPRG& row);

struct PreparedBody {
    enum class Refusal { None, TooManyLines, LinesTooLong, StreamTooLarge, BodyTooLarge };
    Refusal refusal = Refusal::None;
    int refusedRow = -1;

    QByteArray front; // header, rows, script and report lines
    std::uint64_t size = 0;
};

// Fills each row's line lengths and stream size, then encodes header, rows and lines.
PreparedBody prepareBody(const tInfoHeader& header, StoredRows& rows, const BodyLimits& limits = {});

// Sends a prepared body and the rows' streams; the status bar shows the stream being written
// and the share of the body sent. Throws OperationCancelled when the operator cancels.
bool writeBody(ziparc::Writer& out, const PreparedBody& body, const StoredRows& rows, StatusPort& status);

struct BodyReadResult {
    int refusal = 0; // text shown for a body that is not a project of ours (610, 611)
    QString detail;  // with 610: what was wrong (the field, its row and value, or the sizes)
    ziparc::Status archive = ziparc::Status::Ok; // the entry itself is damaged or unreadable
    std::uint64_t bytes = 0;
    bool ok() const { return refusal == 0 && archive == ziparc::Status::Ok; }
};

// An entry larger than limits.maxBody is refused before anything is inflated, streams and
// lines that together pass limits.maxStreams before any of them is allocated; the script,
// report and frame bytes are allocated only when the sizes the header and rows declare add up
// to the entry's size and keep to the line bounds. Throws OperationCancelled when the operator
// cancels (out is then partly filled: the caller drops it).
BodyReadResult readBody(ByteSource& src, const ziparc::Entry& entry, ProjectBody& out, StatusPort& status,
                        const std::function<void(const QString&)>& debugLine = {},
                        const BodyLimits& limits = {});
