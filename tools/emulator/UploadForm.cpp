/*
 * Checks a one-file multipart upload strictly and reports where the file lies. boundaryOf takes
 * the boundary from the request type; locateUpload checks the opening and closing lines, finds the
 * part's header block and reads its Content-Disposition through quotedParameter, and returns the
 * name with the data's offset and size in the body. parseUpload copies those bytes out, while
 * takeUploadedBytes cuts them from the body itself; every refusal carries a short reason.
 */
#include "tools/emulator/UploadForm.h"

#include <QList>

namespace emu {
namespace {

UploadLocation refuse(const char* why) {
    return {std::nullopt, QByteArray(why)};
}

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// The boundary of "multipart/form-data; boundary=B", bare or quoted; empty when the type is
// not that.
QByteArray boundaryOf(QByteArrayView type) {
    const qsizetype semi = type.indexOf(';');
    if (semi < 0 || type.first(semi).trimmed().compare("multipart/form-data", Qt::CaseInsensitive) != 0)
        return {};
    const QByteArrayView rest = type.sliced(semi + 1).trimmed();
    // The boundary must be the first parameter, written exactly as lower-case "boundary=".
    if (!rest.startsWith("boundary=")) return {};
    QByteArrayView b = rest.sliced(9);
    // One pair of surrounding quotes is removed, so boundary="ab" gives ab.
    if (b.size() >= 2 && b.front() == '"' && b.back() == '"') b = b.sliced(1, b.size() - 2);
    if (b.isEmpty() || b.size() > kMaxBoundary) return {};
    for (char c : b)
        if (isControl(c) || c == ' ' || c == '"' || c == ';') return {};
    return b.toByteArray();
}

// The value of key="value" among the parameters after "form-data"; nothing when it is
// missing, unquoted or given twice.
std::optional<QByteArray> quotedParameter(const QList<QByteArray>& params, QByteArrayView key) {
    std::optional<QByteArray> found;
    for (const QByteArray& p : params) {
        const qsizetype eq = p.indexOf('=');
        // Keys are matched whole after trimming, so looking for name never picks up filename.
        if (eq < 0 || p.first(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        const QByteArray v = p.sliced(eq + 1).trimmed();
        // A second match of the same key ends the search with nothing, even when the first was
        // good.
        if (found || v.size() < 2 || !v.startsWith('"') || !v.endsWith('"')) return std::nullopt;
        const QByteArray inner = v.sliced(1, v.size() - 2);
        if (inner.contains('"')) return std::nullopt;
        found = inner;
    }
    return found;
}

} // namespace

bool acceptableUploadName(QByteArrayView name) {
    if (name.isEmpty() || name.size() > kMaxUploadName) return false;
    // ".." is refused anywhere in the name, so "a..b" fails as well as "../a".
    if (name.contains("..")) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '"' || isControl(c)) return false;
    return true;
}

UploadLocation locateUpload(QByteArrayView contentType, QByteArrayView body) {
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty()) return refuse("not a multipart form with a boundary");
    const QByteArray opening = "--" + boundary + "\r\n";
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    if (!body.startsWith(opening)) return refuse("the body does not open with the boundary");
    // The length test keeps the opening and closing lines from overlapping in a short body.
    if (body.size() < opening.size() + closing.size() || !body.endsWith(closing))
        return refuse("the body does not close with the boundary");

    // The header block runs from after the opening line to the empty line.
    const qsizetype headStart = opening.size();
    // Searching from two bytes back lets the opening line's own CR LF begin the blank line: with
    // boundary B, headStart is 5 and "--B\r\n\r\n" has its end at 3, an empty header block that
    // the max below turns into size 0, later refused for lacking Content-Disposition.
    const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart - 2);
    const qsizetype dataEnd = body.size() - closing.size();
    if (headEnd < 0 || headEnd + 4 > dataEnd) return refuse("the part has no header end");
    const QByteArrayView data = body.sliced(headEnd + 4, dataEnd - (headEnd + 4));
    // Any CR LF "--B" inside the data counts as a further part, so a file whose bytes hold that
    // sequence is refused too.
    if (data.indexOf(QByteArrayView("\r\n--" + boundary)) >= 0) return refuse("more than one part");

    std::optional<QByteArray> field, fileName;
    bool disposition = false;
    const QByteArrayView head = body.sliced(headStart, std::max<qsizetype>(0, headEnd - headStart));
    qsizetype from = 0;
    while (from < head.size()) {
        qsizetype end = head.indexOf("\r\n", from);
        if (end < 0) end = head.size();
        const QByteArrayView l = head.sliced(from, end - from);
        from = end + 2;
        for (char c : l)
            if (isControl(c) && c != '\t') return refuse("a control character in the part's header");
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0) return refuse("a part header line without a name");
        // Other part headers, such as Content-Type, are checked for a name and then skipped.
        if (l.first(colon).trimmed().compare("Content-Disposition", Qt::CaseInsensitive) != 0) continue;
        if (disposition) return refuse("two Content-Disposition lines");
        disposition = true;
        const QList<QByteArray> params = l.sliced(colon + 1).toByteArray().split(';');
        if (params.value(0).trimmed().compare("form-data", Qt::CaseInsensitive) != 0)
            return refuse("the part is not form data");
        field = quotedParameter(params.mid(1), "name");
        fileName = quotedParameter(params.mid(1), "filename");
    }
    if (!disposition) return refuse("the part has no Content-Disposition");
    // The field name is compared case-sensitively, unlike the parameter keys.
    if (!field || *field != "File") return refuse("the form field is not \"File\"");
    if (!fileName) return refuse("the part names no file");
    if (!acceptableUploadName(*fileName)) return refuse("the file name is not acceptable");
    // The offset counts from the start of body, so takeUploadedBytes must be given that same body.
    return {UploadedSpan{*fileName, headEnd + 4, data.size()}, {}};
}

UploadParse parseUpload(QByteArrayView contentType, QByteArrayView body) {
    const UploadLocation at = locateUpload(contentType, body);
    if (!at.file) return {std::nullopt, at.refusal};
    return {UploadedFile{at.file->name, body.sliced(at.file->offset, at.file->size).toByteArray()}, {}};
}

QByteArray takeUploadedBytes(QByteArray&& body, const UploadedSpan& file) {
    QByteArray data = std::move(body);
    // Cutting the end keeps the block, and cutting the start only moves where the bytes begin.
    data.truncate(file.offset + file.size);
    data.remove(0, file.offset);
    return data;
}

} // namespace emu
