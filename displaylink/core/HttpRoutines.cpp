/*
 * Builds an HttpRequest from a display's address text and credentials, then offers GET,
 * URL-encoded POST and multipart file POST routines that all end in sendRequest. Each routine
 * takes the request by value and overwrites only the method, body, body parts, content type and,
 * for the form POST, the read wait, so the caller's request is left as it was. The file upload
 * wraps the data in one part under a fresh random boundary and sends the wrapping and the data as
 * separate pieces.
 */
#include "displaylink/core/HttpRoutines.h"

#include "project/core/Settings.h"

#include <QRandomGenerator>

std::optional<HttpRequest> displayRequest(const DisplayEndpoint& to, const QByteArray& target,
                                          const HttpTimeouts& t) {
    const auto a = parseDisplayAddress(to.address);
    if (!a) return std::nullopt;
    HttpRequest r;
    r.address = a->ip;
    // A parsed port of 0 is taken as unset and replaced by DefaultPort (80).
    r.port = a->port == 0 ? DefaultPort : a->port;
    r.target = target;
    r.user = to.user;
    r.password = to.password;
    r.timeouts = t;
    return r;
}

HttpResponse HttpGetBinary(HttpRequest r) {
    r.method = "GET";
    // A GET carries no body, so a body or content type left in the passed request is dropped.
    r.body.clear();
    r.contentType.clear();
    return sendRequest(r);
}

HttpResponse HttpPostURL(HttpRequest r, const QByteArray& formData, int timeoutMs) {
    r.method = "POST";
    r.body = formData;
    r.contentType = "application/x-www-form-urlencoded";
    // Only the wait for each piece of the reply changes; connectMs and totalMs stay as the request
    // had them.
    r.timeouts.readMs = timeoutMs;
    return sendRequest(r);
}

namespace {
bool safePartName(const QByteArray& n) {
    // A double quote, any byte below 0x20 or DEL would end or split the quoted name in the part's
    // content-disposition line; an empty name passes.
    for (char c : n)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}
} // namespace

MultipartWrap multipartWrap(const QByteArray& boundary, const QByteArray& fieldName, const QByteArray& fileName) {
    MultipartWrap w;
    w.opening = "--" + boundary + "\r\n";
    w.opening += "content-disposition: form-data; name=\"" + fieldName + "\"; filename=\"" + fileName + "\"\r\n";
    w.opening += "Content-Type: Application/octet-stream\r\n\r\n";
    w.closing = "\r\n--" + boundary + "--\r\n";
    return w;
}

QByteArray multipartBody(const QByteArray& boundary, const QByteArray& fieldName, const QByteArray& fileName,
                         const QByteArray& data) {
    const MultipartWrap w = multipartWrap(boundary, fieldName, fileName);
    return w.opening + data + w.closing;
}

QByteArray newBoundary() {
    // bounded(2147483647u) yields at most 0x7FFFFFFE, so there are never more than 8 hex digits
    // and rightJustified only pads; e.g. 0x1A2B gives "00001A2B_Synapse_boundary".
    const quint32 n = QRandomGenerator::global()->bounded(2147483647u);
    return QByteArray::number(n, 16).toUpper().rightJustified(8, '0') + "_Synapse_boundary";
}

HttpResponse HttpPostFile(HttpRequest r, const QByteArray& fieldName, const QByteArray& fileName,
                          const QByteArray& data) {
    // Checked before anything is built, so a bad name never reaches the connection; the reply
    // carries the operator's reason for the request's peer.
    if (!safePartName(fieldName) || !safePartName(fileName)) {
        HttpResponse refused;
        refused.error = HttpError::Refused;
        refused.cause = HttpReason::BadFileName;
        refused.why = reasonText(refused.cause, r.peer);
        return refused;
    }
    const QByteArray boundary = newBoundary();
    r.method = "POST";
    // The file goes out from where it is: a spot's frames are never copied into the form.
    MultipartWrap w = multipartWrap(boundary, fieldName, fileName);
    r.body = std::move(w.opening);
    // sendRequest sends these pieces after body, in order: first the data, then the closing
    // boundary.
    r.bodyParts = {data, std::move(w.closing)};
    r.contentType = "multipart/form-data; boundary=" + boundary;
    return sendRequest(r);
}
