/*
 * Encodes a QImage as JPEG in memory through libjpeg. encodeJpeg converts the image to packed
 * 24-bit RGB. compress then runs the compressor into a buffer that libjpeg allocates. A libjpeg
 * error comes back by longjmp as a message instead of ending the process.
 */
#include "frames/core/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// pub must stay first: libjpeg hands back a pointer to it, and onError casts that pointer to the
// whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back into compress.
[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped.
void onMessage(j_common_ptr) {}

// Kept free of C++ objects with destructors: a libjpeg error jumps out of it.
bool compress(const unsigned char* rgb, int width, int height, int stride, const JpegOptions& o,
              unsigned char** out, unsigned long* outSize, char* message) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
    err.message[0] = 0;
    // Nonzero only after onError jumps back; the compressor is destroyed and its message copied
    // out.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&cinfo);
    // The old picture class's "smoothing" was a decoding option; nothing of it is in the file.
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are stepped by stride, not by width * 3, because QImage pads rows: width 3 has 9
        // bytes of pixels in a 12-byte line.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(cinfo.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage& img, const JpegOptions& options, QString* error) {
    if (img.isNull()) {
        if (error) *error = QStringLiteral("JPEG: empty picture");
        return {};
    }
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compress(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), options,
                             &out, &size, message);
    QByteArray result;
    if (ok && out) result = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    // The buffer comes from libjpeg's memory destination and is freed here whether compression
    // succeeded or not.
    std::free(out);
    if (!ok && error) *error = QStringLiteral("JPEG: ") + QString::fromLocal8Bit(message);
    return result;
}
