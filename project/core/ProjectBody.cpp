/*
 * Encodes and decodes a project body field by field, at the fixed offsets of layout::row, and
 * checks every stored value before it is used to size anything. Writing is prepareBody, which
 * fills each row's stored sizes and builds the front buffer, then writeBody, which sends that
 * buffer and the streams in kLetThroughBytes pieces. Reading is readBody: the header, the rows
 * (rowFault, then decodeRow), a size and budget check, the lines through readLines, then, when
 * there are frames, a second inflate into one FrameBlock that each row slices. Progress goes to
 * the StatusPort through bodyProgress throughout.
 */
#include "project/core/ProjectBody.h"

#include "base/core/Cp1250.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "project/core/BlockInflate.h"
#include "project/core/FrameBlock.h"

#include <algorithm>

namespace r = layout::row;
using bytes::ByteReader;
using bytes::ByteWriter;

namespace {

// Spot types a row may store: stNone, besides whatever isSpotType accepts.
bool isStoredSpotType(int t) {
    return t == stNone || isSpotType(t);
}

// Text for a row whose script or report lines pass kMaxRowLineBytes, filled by linesDetail.
constexpr int tLinesTooLong = 1500;

// Progress over the whole body, by bytes, with a let-through of events and a look at the
// cancel.
void bodyProgress(StatusPort& status, std::uint64_t done, std::uint64_t total) {
    // Percent of bytes done, computed in 64 bits. An empty total gives 0, so nothing divides by
    // zero. Example: 512 of 2048 bytes gives 25.
    checkCancel(&status, total > 0 ? int(done * 100 / total) : 0);
}

// Sub-records: "active" at 0, then 32-bit values from 4 on.
void putInts(ByteWriter& w, std::size_t at, bool active, std::initializer_list<std::int32_t> values) {
    // The flag takes a 4-byte slot and each value 4 bytes after it. Example: pMoves puts the flag
    // at at, MoveX at at+4 and MoveY at at+8.
    w.boolAt(at, active);
    std::size_t off = at + 4;
    for (std::int32_t v : values) {
        w.i32At(off, v);
        off += 4;
    }
}

// Consecutive single bytes from at on. The callers place them right after a one-byte flag (pColor
// at +1) or after the flag slot and one value (pFrame at +8).
void putColours(ByteWriter& w, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t v : values)
        w.u8At(at++, v);
}

// The script (or report) lines of all rows, whose lengths are known to fit the entry and the
// bounds. False when the entry itself is damaged.
bool readLines(ziparc::EntryReader& in, StoredRows& rows, bool reports, StatusPort& status, std::uint64_t total) {
    // One buffer, reused for every line of every row.
    QByteArray line;
    for (tTabPRG& t : rows) {
        QStringList& lines = reports ? t.view : t.list;
        // Every size was checked non-negative by rowFault, and each row's sum was bounded by
        // kMaxRowLineBytes, before this runs. So resize never gets a negative or huge value.
        for (const std::int32_t n : reports ? t.size_view : t.size_list) {
            if (n == 0) continue; // an empty line is not kept
            line.resize(n);
            if (!in.read(line.data(), std::uint64_t(n))) return false;
            // A list read back holds only the non-empty lines, so it may be shorter than the
            // number of stored slots.
            lines << cp1250::decode(line);
        }
        // Progress is reported once per row, as the bytes consumed from the entry (total minus
        // what is left).
        bodyProgress(status, total - in.left(), total);
    }
    return true;
}

// Summed in 64 bits, so large stored sizes add up without 32-bit overflow.
std::int64_t rowLineBytes(const std::array<std::int32_t, kScriptLines>& sizes) {
    std::int64_t n = 0;
    for (const std::int32_t k : sizes)
        n += k;
    return n;
}

// What the header and the rows say the whole body holds.
std::uint64_t declaredBodySize(const StoredRows& rows) {
    // Starts at kLinesOffset, which covers the header and all rows, then adds each row's line
    // sizes and stream size. Example: one row with lines of 10 and 20 bytes and a 1000-byte stream
    // gives kLinesOffset + 1030.
    std::uint64_t n = layout::kLinesOffset;
    for (const tTabPRG& t : rows) {
        for (std::size_t k = 0; k < std::size_t(layout::kStoredLines); ++k)
            n += std::uint64_t(t.size_list[k]) + std::uint64_t(t.size_view[k]);
        n += std::uint64_t(t.size_anim);
    }
    return n;
}

// A row of -1 marks a header field (text 1212). A row's index is shown counting from 1.
QString fieldDetail(int row, const StoredFault& f) {
    return row < 0 ? TTranslator::Get(1212).arg(f.field, f.value)
                   : TTranslator::Get(1213).arg(row + 1).arg(f.field, f.value);
}

QString sizeDetail(std::uint64_t body, std::uint64_t declared) {
    return TTranslator::Get(1214).arg(body).arg(declared);
}

QString boundsDetail(std::uint64_t body, std::uint64_t maxBody) {
    return TTranslator::Get(1218).arg(body).arg(layout::kLinesOffset).arg(maxBody);
}

// The row shows counting from 1, with kMaxRowLineBytes beside the bytes found.
QString linesDetail(int row, const char* field, std::int64_t bytes) {
    return TTranslator::Get(tLinesTooLong).arg(row + 1).arg(QLatin1String(field)).arg(bytes).arg(kMaxRowLineBytes);
}

} // namespace

// Counts 2 bytes per stored byte, since each Windows-1250 byte becomes one UTF-16 unit, plus 48
// per line. Example: 1000 bytes in 4 lines gives 2000 + 192 = 2192.
std::int64_t lineMemoryBytes(std::int64_t lineBytes, int lines) {
    // UTF-16, and a string's header and its place in the list.
    return 2 * lineBytes + 48 * std::int64_t(lines);
}

QByteArray encodeRow(const tTabPRG& t) {
    // Starts from kRowSize zero bytes, so every byte not written below stays zero.
    QByteArray out(qsizetype(layout::kRowSize), '\0');
    ByteWriter w(out);
    w.textAt(r::fname, r::fnameLength, cp1250::encode(t.fname));
    w.textAt(r::pname, r::pnameLength, cp1250::encode(t.pname));
    w.u8At(r::ParamType, t.ParamType);
    w.u8At(r::SpotType, t.SpotType);
    w.boolAt(r::Param, t.Param);
    // The size fields go out as they stand. fillStoredSizes must have run first, as prepareBody
    // does, or they need not match the lines.
    w.i32At(r::numer, t.numer);
    for (std::size_t k = 0; k < std::size_t(layout::kStoredLines); ++k) {
        w.i32At(r::size_list + 4 * k, t.size_list[k]);
        w.i32At(r::size_view + 4 * k, t.size_view[k]);
    }
    w.i32At(r::size_anim, t.size_anim);
    w.boolAt(r::EndProgram, t.EndProgram);
    w.boolAt(r::PlayAnim, t.PlayAnim);
    putInts(w, r::pFPS, t.pFPS.active, {t.pFPS.FPS});
    putInts(w, r::pDate, t.pDate.active, {t.pDate.Frames});
    putInts(w, r::pTime, t.pTime.active, {t.pTime.Frames});
    putInts(w, r::pTemp, t.pTemp.active, {t.pTemp.Frames});
    putInts(w, r::pNameDay, t.pNameDay.active, {t.pNameDay.Frames});
    putInts(w, r::pSunsDay, t.pSunsDay.active, {t.pSunsDay.Frames});
    const tKOLOR& c = t.pColor;
    w.boolAt(r::pColor, c.active);
    putColours(w, r::pColor + 1, {c.R, c.G, c.B, c.bR, c.bG, c.bB});
    const tFRAME& f = t.pFrame;
    putInts(w, r::pFrame, f.active, {f.Step});
    // pFrame's colours start at +8, after its flag slot and Step.
    putColours(w, r::pFrame + 8, {f.R, f.G, f.B, f.bR, f.bG, f.bB});
    putInts(w, r::pFrameGray, t.pFrameGray.active,
            {t.pFrameGray.StepR, t.pFrameGray.StepG, t.pFrameGray.StepB});
    putInts(w, r::pFrameMove, t.pFrameMove.active, {t.pFrameMove.Move});
    putInts(w, r::pMoves, t.pMoves.active, {t.pMoves.MoveX, t.pMoves.MoveY});
    putInts(w, r::pPosition, t.pPosition.active, {t.pPosition.PosX, t.pPosition.PosY});
    putInts(w, r::pLight, t.pLight.active, {t.pLight.Light});
    putInts(w, r::pText, t.pText.active, {t.pText.EprText});
    w.textAt(r::pText + 8, r::pTextStrLength, cp1250::encode(t.pText.str));
    putInts(w, r::pSize, t.pSize.active, {t.pSize.AnimSize});
    putInts(w, r::pLEDXY, t.pLEDXY.active, {t.pLEDXY.X, t.pLEDXY.Y});
    Q_ASSERT(w.ok());
    return out;
}

// Checks only ranges, in a fixed order, and reports the first one out. The size check comes first,
// so every fixed-offset read below falls inside the row.
std::optional<StoredFault> rowFault(QByteArrayView data) {
    if (data.size() != qsizetype(layout::kRowSize))
        return StoredFault{QStringLiteral("rekord"), QString::number(data.size())};
    ByteReader in(data);
    const auto fault = [](const QString& field, qint64 value) {
        return std::optional<StoredFault>(StoredFault{field, QString::number(value)});
    };
    struct Text {
        const char* name;
        std::size_t at, length;
    };
    // Each text's first byte must not exceed the length of its field.
    for (const Text& t : {Text{"fname", r::fname, r::fnameLength}, Text{"pname", r::pname, r::pnameLength},
                          Text{"pText.str", r::pText + 8, r::pTextStrLength}})
        if (const std::uint8_t n = in.u8At(t.at); n > t.length) return fault(QString::fromLatin1(t.name), n);
    struct Flag {
        const char* name;
        std::size_t at;
    };
    // Every Boolean must be exactly 0 or 1.
    for (const Flag& f :
         {Flag{"Param", r::Param}, Flag{"EndProgram", r::EndProgram}, Flag{"PlayAnim", r::PlayAnim},
          Flag{"pFPS.active", r::pFPS}, Flag{"pDate.active", r::pDate}, Flag{"pTime.active", r::pTime},
          Flag{"pTemp.active", r::pTemp}, Flag{"pNameDay.active", r::pNameDay},
          Flag{"pSunsDay.active", r::pSunsDay}, Flag{"pColor.active", r::pColor},
          Flag{"pFrame.active", r::pFrame}, Flag{"pFrameGray.active", r::pFrameGray},
          Flag{"pFrameMove.active", r::pFrameMove}, Flag{"pMoves.active", r::pMoves},
          Flag{"pPosition.active", r::pPosition}, Flag{"pLight.active", r::pLight},
          Flag{"pText.active", r::pText}, Flag{"pSize.active", r::pSize}, Flag{"pLEDXY.active", r::pLEDXY}})
        if (const std::uint8_t b = in.u8At(f.at); b > 1) return fault(QString::fromLatin1(f.name), b);
    // ParamType is accepted up to ptText.
    if (const std::uint8_t p = in.u8At(r::ParamType); p > ptText)
        return fault(QStringLiteral("ParamType"), p);
    if (const std::uint8_t s = in.u8At(r::SpotType); !isStoredSpotType(s))
        return fault(QStringLiteral("SpotType"), s);
    // Negative sizes are refused here, so later sums, unsigned casts and buffer sizes never see
    // one.
    for (std::size_t k = 0; k < std::size_t(layout::kStoredLines); ++k) {
        if (const std::int32_t n = in.i32At(r::size_list + 4 * k); n < 0)
            return fault(QStringLiteral("size_list[%1]").arg(k), n);
        if (const std::int32_t n = in.i32At(r::size_view + 4 * k); n < 0)
            return fault(QStringLiteral("size_view[%1]").arg(k), n);
    }
    if (const std::int32_t n = in.i32At(r::size_anim); n < 0) return fault(QStringLiteral("size_anim"), n);
    return std::nullopt;
}

// Runs rowFault itself. t is reset first, so its lists, reports and frames stay empty until
// readBody fills them.
bool decodeRow(QByteArrayView data, tTabPRG& t) {
    if (rowFault(data)) return false;
    ByteReader in(data);
    t = tTabPRG{};
    t.fname = cp1250::decode(in.textAt(r::fname, r::fnameLength));
    t.pname = cp1250::decode(in.textAt(r::pname, r::pnameLength));
    t.ParamType = in.u8At(r::ParamType);
    t.SpotType = in.u8At(r::SpotType);
    t.Param = in.boolAt(r::Param);
    t.numer = in.i32At(r::numer);
    for (std::size_t k = 0; k < std::size_t(layout::kStoredLines); ++k) {
        t.size_list[k] = in.i32At(r::size_list + 4 * k);
        t.size_view[k] = in.i32At(r::size_view + 4 * k);
    }
    t.size_anim = in.i32At(r::size_anim);
    t.EndProgram = in.boolAt(r::EndProgram);
    t.PlayAnim = in.boolAt(r::PlayAnim);

    // value(at, i) reads the i-th 32-bit value after the 4-byte flag slot, the same layout putInts
    // writes.
    const auto flag = [&](std::size_t at) { return in.boolAt(at); };
    const auto value = [&](std::size_t at, int i) { return in.i32At(at + 4 + 4 * std::size_t(i)); };
    t.pFPS = {flag(r::pFPS), value(r::pFPS, 0)};
    t.pDate = {flag(r::pDate), value(r::pDate, 0)};
    t.pTime = {flag(r::pTime), value(r::pTime, 0)};
    t.pTemp = {flag(r::pTemp), value(r::pTemp, 0)};
    t.pNameDay = {flag(r::pNameDay), value(r::pNameDay, 0)};
    t.pSunsDay = {flag(r::pSunsDay), value(r::pSunsDay, 0)};
    t.pColor.active = flag(r::pColor);
    t.pColor.R = in.u8At(r::pColor + 1);
    t.pColor.G = in.u8At(r::pColor + 2);
    t.pColor.B = in.u8At(r::pColor + 3);
    t.pColor.bR = in.u8At(r::pColor + 4);
    t.pColor.bG = in.u8At(r::pColor + 5);
    t.pColor.bB = in.u8At(r::pColor + 6);
    t.pFrame.active = flag(r::pFrame);
    t.pFrame.Step = value(r::pFrame, 0);
    t.pFrame.R = in.u8At(r::pFrame + 8);
    t.pFrame.G = in.u8At(r::pFrame + 9);
    t.pFrame.B = in.u8At(r::pFrame + 10);
    t.pFrame.bR = in.u8At(r::pFrame + 11);
    t.pFrame.bG = in.u8At(r::pFrame + 12);
    t.pFrame.bB = in.u8At(r::pFrame + 13);
    t.pFrameGray = {flag(r::pFrameGray), value(r::pFrameGray, 0), value(r::pFrameGray, 1),
                    value(r::pFrameGray, 2)};
    t.pFrameMove = {flag(r::pFrameMove), value(r::pFrameMove, 0)};
    t.pMoves = {flag(r::pMoves), value(r::pMoves, 0), value(r::pMoves, 1)};
    t.pPosition = {flag(r::pPosition), value(r::pPosition, 0), value(r::pPosition, 1)};
    t.pLight = {flag(r::pLight), value(r::pLight, 0)};
    t.pText.active = flag(r::pText);
    t.pText.EprText = value(r::pText, 0);
    t.pText.str = cp1250::decode(in.textAt(r::pText + 8, r::pTextStrLength));
    t.pSize = {flag(r::pSize), value(r::pSize, 0)};
    t.pLEDXY = {flag(r::pLEDXY), value(r::pLEDXY, 0), value(r::pLEDXY, 1)};

    return in.ok();
}

// Only the first kStoredLines of each list get a size. The sizes are encoded byte lengths, not
// QString lengths. size_anim is capped at 0x7FFFFFFF so it fits its signed field.
void fillStoredSizes(tTabPRG& t) {
    t.size_list.fill(0);
    t.size_view.fill(0);
    const qsizetype lines = std::min<qsizetype>(t.list.size(), layout::kStoredLines);
    const qsizetype reports = std::min<qsizetype>(t.view.size(), layout::kStoredLines);
    for (qsizetype k = 0; k < lines; ++k)
        t.size_list[std::size_t(k)] = std::int32_t(cp1250::encode(t.list[k]).size());
    for (qsizetype k = 0; k < reports; ++k)
        t.size_view[std::size_t(k)] = std::int32_t(cp1250::encode(t.view[k]).size());
    t.size_anim = std::int32_t(std::min<qsizetype>(t.anim.bytes.size(), 0x7FFFFFFF));
}

// Rows are changed in place: every row up to a refused one already has its stored sizes. A refusal
// clears front, so a refused result never carries a partial buffer.
PreparedBody prepareBody(const tInfoHeader& header, StoredRows& rows, const BodyLimits& limits) {
    PreparedBody out;
    const auto refuse = [&](PreparedBody::Refusal why, int row) {
        out.refusal = why;
        out.refusedRow = row;
        out.front.clear();
        return out;
    };

    QByteArray lines;
    std::uint64_t streams = 0;
    // Each row is checked in this order: line count, stream size, then the line bytes its fresh
    // sizes give.
    for (int i = 0; i < layout::kStoredRows; ++i) {
        tTabPRG& t = rows[std::size_t(i)];
        if (t.list.size() > layout::kStoredLines || t.view.size() > layout::kStoredLines)
            return refuse(PreparedBody::Refusal::TooManyLines, i);
        if (std::uint64_t(t.anim.bytes.size()) > limits.maxStream)
            return refuse(PreparedBody::Refusal::StreamTooLarge, i);
        fillStoredSizes(t);
        // What the reader would refuse is not written.
        if (rowLineBytes(t.size_list) > kMaxRowLineBytes || rowLineBytes(t.size_view) > kMaxRowLineBytes)
            return refuse(PreparedBody::Refusal::LinesTooLong, i);
        // After fillStoredSizes, size_anim holds the stream's byte count, which is summed here.
        streams += std::uint64_t(t.size_anim);
    }
    // Scripts of all rows first, then reports of all rows.
    for (const tTabPRG& t : rows)
        for (const QString& line : t.list)
            lines += cp1250::encode(line);
    for (const tTabPRG& t : rows)
        for (const QString& line : t.view)
            lines += cp1250::encode(line);

    // front holds only the first two parts, but maxBody applies to all three. Example:
    // kLinesOffset + 5000 line bytes + two 1 MiB streams is the size checked.
    out.size = layout::kLinesOffset + std::uint64_t(lines.size()) + streams;
    if (out.size > limits.maxBody) return refuse(PreparedBody::Refusal::BodyTooLarge, -1);

    // Reserved to the exact final size, so the appends below do not reallocate.
    out.front.reserve(qsizetype(layout::kLinesOffset) + lines.size());
    out.front += encodeInfoHeader(header);
    // Header, then rows, then lines: the order readBody reads back.
    for (const tTabPRG& t : rows)
        out.front += encodeRow(t);
    out.front += lines;
    return out;
}

// A refused body writes nothing. size_anim decides how many stream bytes each row sends, so
// prepareBody must have run on these same rows.
bool writeBody(ziparc::Writer& out, const PreparedBody& body, const StoredRows& rows, StatusPort& status) {
    if (body.refusal != PreparedBody::Refusal::None || !out.write(body.front)) return false;
    std::uint64_t done = std::uint64_t(body.front.size());
    for (int i = 0; i < layout::kStoredRows; ++i) {
        const tTabPRG& t = rows[std::size_t(i)];
        // A row without frames still shows "-" and a progress step.
        status.setItem(t.size_anim > 0 ? t.pname : QStringLiteral("-"));
        bodyProgress(status, done, body.size);
        // A zero or negative size gives an empty view, and the loop below skips the row.
        const QByteArrayView stream(t.anim.bytes.constData(), t.size_anim > 0 ? qsizetype(t.size_anim) : 0);
        // Example: a 600 KiB stream goes out as pieces of 256, 256 and 88 KiB, with progress after
        // each.
        for (qsizetype at = 0; at < stream.size(); at += qsizetype(kLetThroughBytes)) {
            const QByteArrayView piece = stream.sliced(at, std::min(stream.size() - at, qsizetype(kLetThroughBytes)));
            if (!out.write(piece)) return false;
            done += std::uint64_t(piece.size());
            bodyProgress(status, done, body.size);
        }
    }
    return true;
}

BodyReadResult readBody(ByteSource& src, const ziparc::Entry& entry, ProjectBody& out, StatusPort& status,
                        const std::function<void(const QString&)>& debugLine, const BodyLimits& limits) {
    BodyReadResult result;
    // One EntryReader serves the whole first pass. total is what it has left before anything is
    // read.
    ziparc::EntryReader in(src, entry);
    const auto refuse = [&](int text, const QString& detail = {}) {
        result.refusal = text;
        result.detail = detail;
        return result;
    };
    // An Ok status at a point of failure is reported as Crc, so a failed read never returns with
    // archive Ok.
    const auto broken = [&](ziparc::Status s) {
        result.archive = s == ziparc::Status::Ok ? ziparc::Status::Crc : s;
        return result;
    };
    const std::uint64_t total = in.left();
    // A body that breaks its own layout is most often a damaged file: when the entry's CRC
    // says so, that is the message. It is only asked when little is left to inflate.
    const auto refuseIntact = [&](int text, const QString& detail) {
        // With more than kRefusalCheckBytes left, the refusal is given unchecked. Otherwise the
        // rest is read through scratch, at most kLetThroughBytes at a time, and finish() checks
        // the entry. A failure on the way becomes a damaged-entry result instead of the refusal.
        if (in.left() <= kRefusalCheckBytes) {
            QByteArray scratch(qsizetype(std::min<std::uint64_t>(in.left(), kLetThroughBytes)), Qt::Uninitialized);
            while (in.left() > 0) {
                const std::uint64_t n = std::min<std::uint64_t>(in.left(), std::uint64_t(scratch.size()));
                if (!in.read(scratch.data(), n)) return broken(in.status());
                bodyProgress(status, total - in.left(), total);
            }
            if (!in.finish()) return broken(in.status());
        }
        return refuse(text, detail);
    };
    // Checked before anything is inflated. An entry below kLinesOffset cannot hold the header and
    // the rows.
    if (total > limits.maxBody || total < layout::kLinesOffset)
        return refuse(610, boundsDetail(total, limits.maxBody));

    QByteArray front(qsizetype(layout::kHeaderSize), Qt::Uninitialized);
    if (!in.read(front.data(), layout::kHeaderSize)) return broken(in.status());
    InfoHeaderResult header = decodeInfoHeader(front);
    if (!header.header) {
        // 611 is returned as it stands, without a detail or the CRC check.
        if (header.refusal == 611) return refuse(611);
        return refuseIntact(header.refusal,
                            header.fault.field.isEmpty() ? QString() : fieldDetail(-1, header.fault));
    }
    out.header = std::move(*header.header);

    // The same buffer, resized, now takes all rows in one read.
    front.resize(qsizetype(layout::kStoredRows * layout::kRowSize));
    if (!in.read(front.data(), std::uint64_t(front.size()))) return broken(in.status());
    for (int i = 0; i < layout::kStoredRows; ++i) {
        const auto at = qsizetype(std::size_t(i) * layout::kRowSize);
        const QByteArrayView stored = QByteArrayView(front).sliced(at, qsizetype(layout::kRowSize));
        // rowFault gives the detail naming the field. decodeRow failing after it has passed comes
        // only from its reads, and no detail is given.
        if (const auto fault = rowFault(stored)) return refuseIntact(610, fieldDetail(i, *fault));
        if (!decodeRow(stored, out.rows[std::size_t(i)])) return refuseIntact(610, {});
    }
    front.clear();

    // Nothing more is allocated unless the rows account for the whole entry, to the byte, and
    // every row's lines keep to what a spot script can hold.
    if (const std::uint64_t declared = declaredBodySize(out.rows); declared != total)
        return refuseIntact(610, sizeDetail(total, declared));
    // Estimates the QStrings the lines will become. Only non-empty lines are counted, as readLines
    // keeps only those.
    std::int64_t lineMemory = 0;
    for (int i = 0; i < layout::kStoredRows; ++i) {
        const tTabPRG& t = out.rows[std::size_t(i)];
        for (const auto& [field, sizes] : {std::pair{"size_list", &t.size_list}, std::pair{"size_view", &t.size_view}}) {
            const std::int64_t bytes = rowLineBytes(*sizes);
            if (bytes > kMaxRowLineBytes) return refuseIntact(610, linesDetail(i, field, bytes));
            lineMemory += lineMemoryBytes(bytes, int(std::count_if(sizes->begin(), sizes->end(),
                                                                   [](std::int32_t n) { return n > 0; })));
        }
    }

    std::uint64_t streams = 0;
    for (const tTabPRG& t : out.rows)
        streams += std::uint64_t(std::max<std::int32_t>(t.size_anim, 0));
    // Streams and line memory are checked together, before readLines allocates anything. This
    // refusal skips the CRC check.
    if (streams + std::uint64_t(lineMemory) > limits.maxStreams) {
        result.bytes = streams + std::uint64_t(lineMemory);
        return refuse(kStreamsOverBudget);
    }

    // Scripts of all rows, then reports of all rows: the order prepareBody writes.
    for (const bool reports : {false, true})
        if (!readLines(in, out.rows, reports, status, total)) return broken(in.status());

    // Without frames the first pass has reached the entry's end, so finish() checks it and no
    // second pass is needed.
    if (streams == 0) {
        if (!in.finish()) return broken(in.status());
        result.bytes = total;
        return result;
    }

    // The frames: the entry once more, from its start, its streams straight into one block.
    const std::uint64_t streamsStart = total - streams;
    const std::uint64_t read = total - in.left(); // the bar does not go back for the second pass
    // One allocation for all streams; each row takes a slice of it below.
    FrameBlock block{std::int64_t(streams)};
    // Example: streams of 100 and 50 bytes in rows 3 and 7. Once done passes streamsStart, row
    // moves to 3, rowEnd to streamsStart + 100, and row 3 is named. Past that, row 7 is named.
    // Rows without frames are skipped without being named.
    int row = -1;
    std::uint64_t rowEnd = streamsStart;
    const ziparc::Status inflated =
        ziparc::inflateEntry(src, entry, streamsStart, block.data(), [&](std::uint64_t done) {
            // The status bar names the spot whose frames are being read.
            while (done > rowEnd && row < layout::kStoredRows - 1) {
                const tTabPRG& t = out.rows[std::size_t(++row)];
                if (t.size_anim <= 0) continue;
                rowEnd += std::uint64_t(t.size_anim);
                status.setItem(t.pname);
            }
            // done counts from the entry's start, as rowEnd does.
            bodyProgress(status, std::max(done, read), total);
        });
    if (inflated != ziparc::Status::Ok) return broken(inflated);

    // Each row with frames takes the header's LED size and type, and the next size_anim bytes of
    // the block in row order: the order writeBody sent the streams.
    const TLedType type = TLedType(out.header.LedType);
    std::int64_t at = 0;
    for (int i = 0; i < layout::kStoredRows; ++i) {
        tTabPRG& t = out.rows[std::size_t(i)];
        if (t.size_anim <= 0) continue;
        t.anim.width = out.header.LedX;
        t.anim.height = out.header.LedY;
        t.anim.type = type;
        t.anim.bytes = block.slice(at, t.size_anim);
        at += t.size_anim;
        if (debugLine) debugLine(QStringLiteral("Anim: %1 ma: %2").arg(i).arg(t.size_anim));
    }
    result.bytes = total;
    return result;
}
