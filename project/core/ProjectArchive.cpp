/*
 * Opens a project archive and turns what happens into one ArchiveReadResult. It lists the ZIP's
 * entries, picks the one whose extension matches the file's own, and hands that entry to readBody.
 * upperExtension is applied to both the file name and the entry names, so the match ignores case
 * and directories. Only a read error, a CRC failure or a successful load changes the outcome from
 * the default Refused. Any other archive trouble stays a 610 refusal with a detail line.
 */
#include "project/core/ProjectArchive.h"

#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include <vector>

// Looks only past the last slash or backslash, so a dot in a directory name is never taken. When
// neither is present, lastIndexOf gives -1 and mid(0) keeps the whole name. Example:
// "dir.v2\Reklama.led" gives "Reklama.led" and then ".LED"; "README" gives an empty string.
QString upperExtension(const QString& name) {
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot).toUpper();
}

namespace {

// Text for a disagreement, filled with the entry's decoded name, the field and its two values.
constexpr int tDisagreement = 1501;

// What an archive that is not one of ours is told by.
QString archiveDetail(ziparc::Status s, const ziparc::Disagreement& d = {}) {
    // Unsupported has its own text. Any other status gets text 1216, followed by the disagreement
    // only when its field was filled in.
    if (s == ziparc::Status::Unsupported) return TTranslator::Get(1217);
    if (d.field.isEmpty()) return TTranslator::Get(1216);
    return TTranslator::Get(1216) + QStringLiteral(": ") +
           TTranslator::Get(tDisagreement).arg(cp1250::decode(d.entryName), d.field, d.local, d.central);
}

} // namespace

ArchiveReadResult readProjectArchive(ByteSource& src, const QString& fileName, ProjectBody& out,
                                     StatusPort& status, const std::function<void(const QString&)>& debugLine,
                                     const BodyLimits& limits) {
    using Outcome = ArchiveReadResult::Outcome;
    ArchiveReadResult result;
    std::vector<ziparc::Entry> entries;
    ziparc::Disagreement disagreement;
    // disagreement is read only when listing fails with a status other than a read error.
    switch (const ziparc::Status listed = ziparc::listEntries(src, entries, nullptr, &disagreement)) {
    case ziparc::Status::Ok:
        break;
    case ziparc::Status::ReadError:
        result.outcome = Outcome::ReadError;
        return result;
    // Any other status keeps the default Refused outcome and refusal 610, with a detail line.
    default:
        result.detail = archiveDetail(listed, disagreement);
        return result;
    }
    // An empty wanted extension matches only entries whose names have no extension either.
    const QString wanted = upperExtension(fileName);
    const ziparc::Entry* entry = nullptr;
    // There is no break: a later match overwrites an earlier one, so the last matching entry wins.
    for (const ziparc::Entry& e : entries)
        if (upperExtension(cp1250::decode(e.name)) == wanted) entry = &e;
    if (!entry) {
        // With no extension, the message shows "-" in place of the empty text.
        result.detail = TTranslator::Get(1215).arg(wanted.isEmpty() ? QStringLiteral("-") : wanted);
        return result;
    }
    result.entryName = cp1250::decode(entry->name);

    const BodyReadResult read = readBody(src, *entry, out, status, debugLine, limits);
    // A body refusal outranks the body's archive status. The outcome stays Refused, and bytes
    // carries the streams' sum for kStreamsOverBudget.
    if (read.refusal != 0) {
        result.refusal = read.refusal;
        result.detail = read.detail;
        result.bytes = read.bytes;
        return result;
    }
    switch (read.archive) {
    case ziparc::Status::Ok:
        break;
    case ziparc::Status::Crc:
        result.outcome = Outcome::Crc;
        return result;
    case ziparc::Status::ReadError:
        result.outcome = Outcome::ReadError;
        return result;
    default: // encrypted or another method: not a file of ours
        result.detail = archiveDetail(read.archive);
        return result;
    }
    // refusal is cleared only here, so every other return keeps 610 unless the body gave its own.
    result.outcome = Outcome::Loaded;
    result.refusal = 0;
    result.bytes = read.bytes;
    return result;
}
