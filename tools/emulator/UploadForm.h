// The emulated controller's reading of an "/upload.cgi" post: exactly one file part of a
// multipart form, taken apart strictly, so a client that sends anything else is caught
// instead of stored.
//
// What it takes: the request's type "multipart/form-data; boundary=B"; a body that is
// "--B" CR LF, the part's header lines (CR LF each), an empty line, the file's bytes,
// CR LF "--B--" CR LF and nothing after; a Content-Disposition "form-data" with name="File"
// and a quoted filename; no second part. A file name is refused when it is empty, longer
// than kMaxUploadName, or holds "/", "\", "..", a control character or a quote: it is a name
// in one flat folder, never a path.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace emu {

inline constexpr int kMaxUploadName = 64;
inline constexpr int kMaxBoundary = 70;

struct UploadedFile {
    QByteArray name;
    QByteArray data;
};

struct UploadParse {
    std::optional<UploadedFile> file;
    QByteArray refusal; // why it was refused, for the reply and the tests
};

// The same reading with the file's bytes given by where they lie in the body, so a large
// upload is stored without a copy.
struct UploadedSpan {
    QByteArray name;
    qsizetype offset = 0;
    qsizetype size = 0;
};
struct UploadLocation {
    std::optional<UploadedSpan> file;
    QByteArray refusal;
};

bool acceptableUploadName(QByteArrayView name);

UploadLocation locateUpload(QByteArrayView contentType, QByteArrayView body);
UploadParse parseUpload(QByteArrayView contentType, QByteArrayView body);

// The file's bytes out of the body they came in, without copying them (the body is used up).
QByteArray takeUploadedBytes(QByteArray&& body, const UploadedSpan& file);

} // namespace emu
