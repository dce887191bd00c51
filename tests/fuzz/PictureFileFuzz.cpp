// libFuzzer target: any bytes as a still picture for the picture editor (BMP, JPEG, GIF or a
// Windows metafile, told by the first bytes). Reading ends with an opaque picture within the
// limits or with a reason; a metafile's drawing reports progress that never goes back, and a
// cancel at any point stops it with nothing. The limits are tighter than the editor's, so one
// input stays well inside the run's time-out while every limit is still reached.
#include "media/core/PictureFile.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Qt's image readers are plug-ins of the GUI library.
    static int argc = 1;
    static char name[] = "picture_file_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    PictureLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4'000'000;
    limits.maxMetafileBytes = 1 << 20;
    limits.maxVectorSide = 512;
    limits.maxMetafileRecords = 20'000;
    limits.maxMetafileText = 2'000;
    limits.maxMetafileWork = 20'000'000;

    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int stopAt : {-1, 3}) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        int last = -1, calls = 0;
        const PictureProgress progress = [&](int percent) {
            if (percent < last || percent > 100) __builtin_trap();
            last = percent;
            return stopAt < 0 || ++calls <= stopAt;
        };
        const PictureLoad r = readPicture(in, limits, progress);
        if (r.ok()) {
            const QImage& p = r.picture;
            if (p.isNull() || p.format() != QImage::Format_RGB32 || p.width() > limits.maxSide ||
                p.height() > limits.maxSide || std::int64_t(p.width()) * p.height() > limits.maxPixels)
                __builtin_trap();
        } else {
            if (!r.picture.isNull()) __builtin_trap();
            // Only a metafile's drawing can be stopped, and only when asked to.
            if (r.error == PictureError::Cancelled && (stopAt < 0 || r.format != PictureFormat::Wmf))
                __builtin_trap();
        }
        if (r.format != PictureFormat::Wmf) break;
    }
    return 0;
}
