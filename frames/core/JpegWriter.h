// JPEG encoding through libjpeg-turbo, for the spot pictures sent to the display.
//
// Qt's own writer offers no progressive mode; the display's page expects the pictures the
// program always sent: quality 20, progressive.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

struct JpegOptions {
    int quality = 20;
    bool progressive = true;
};

// The JPEG file of img; empty with *error set when img is empty or encoding fails.
QByteArray encodeJpeg(const QImage& img, const JpegOptions& options = {}, QString* error = nullptr);
