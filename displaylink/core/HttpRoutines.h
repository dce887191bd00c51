// The three request routines every exchange with a controller goes through, and the request
// for a display's address text and credentials.
//
// A request is a value (HttpRequest), never a URL with credentials in it; the routines fill in
// the method, body and content type of their kind of request.
#pragma once

#include "displaylink/core/HttpClient.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr int DefaultPort = 80;

// A display as the requests address it: its address text ("a.b.c.d" or "a.b.c.d:port") and
// the web user and password.
struct DisplayEndpoint {
    QString address;
    QString user;
    QString password;
};

// A GET of target at the display; nothing when the address text is not a display address.
std::optional<HttpRequest> displayRequest(const DisplayEndpoint& to, const QByteArray& target,
                                          const HttpTimeouts& t);

// GET; the reply body (empty when nothing came) is the response's body.
HttpResponse HttpGetBinary(HttpRequest r);

// POST of the form data as "application/x-www-form-urlencoded", waiting timeoutMs for each
// piece of the reply.
HttpResponse HttpPostURL(HttpRequest r, const QByteArray& formData, int timeoutMs);

// Multipart POST of data as one file part named fieldName with fileName. A file or field name
// holding a double quote or a control byte is refused (it would break the part's header).
HttpResponse HttpPostFile(HttpRequest r, const QByteArray& fieldName, const QByteArray& fileName,
                          const QByteArray& data);

// The multipart body and a fresh boundary ("XXXXXXXX_Synapse_boundary", 8 upper-case hex digits).
QByteArray multipartBody(const QByteArray& boundary, const QByteArray& fieldName, const QByteArray& fileName,
                         const QByteArray& data);
// What goes before and after the file's bytes in that body.
struct MultipartWrap {
    QByteArray opening;
    QByteArray closing;
};
MultipartWrap multipartWrap(const QByteArray& boundary, const QByteArray& fieldName, const QByteArray& fileName);
QByteArray newBoundary();
