// libFuzzer target: any bytes as an animation file. The first byte picks the kind (GIF, FLV,
// SWF), the rest is the file. Opening ends with a source of frames of the display's size
// (at least two for a GIF or a video; a movie may have one, which the editor refuses), every
// one of which can be read and reduced (or is missing with its reason), or with a refusal;
// the SWF header reader reads no byte its fields do not give it. Movies get tighter limits
// than the editor's, so one input stays well inside the run's time-out while every limit is
// still reached.
#include "base/core/TextTable.h"
#include "media/core/AnimReduce.h"
#include "media/core/FrameSource.h"
#include "media/core/SwfFileHeader.h"
#include "media/core/SwfSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The refusals are texts of the table: without it every message would be empty.
    static const bool texts = (TTranslator::InitializeLanguage(0), true);
    (void)texts;
    static QTemporaryDir dir;
    static const char* const kinds[] = {"in.gif", "in.flv", "in.swf"};
    const QString path = dir.filePath(QString::fromLatin1(kinds[data[0] % 3]));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    FrameSourceOptions o;
    o.display = QSize(32, 8);
    o.maxFrames = 300;
    o.memoryBudget = 300 * 32 * 8 * 3;
    const bool movie = frameSourceKind(path) == FrameSourceKind::Swf;
    swf::Limits limits;
    limits.maxBodyBytes = 4 << 20;
    limits.maxCharacters = 2000;
    limits.maxInstances = 1000;
    limits.maxEdges = 200'000;
    limits.maxBitmapPixels = 1 << 20;
    limits.maxFrameCost = 2000; // a few milliseconds a frame (SwfCost.h)
    limits.timeLimitMs = 2000;
    const FrameSourceResult r = movie ? openSwfSource(path, o, limits) : openFrameSource(path, o);
    if (r.source) {
        if (r.source->frameCount() < (movie ? 1 : 2) || r.source->frameCount() > 300) __builtin_trap();
        QImage led(32, 8, QImage::Format_RGB888);
        for (int n = 0; n < r.source->frameCount(); ++n) {
            const QImage f = r.source->frame(n);
            // A frame past its time is missing, and says why.
            if (f.isNull() && !r.source->failure().isEmpty()) break;
            if (f.size() != o.display) __builtin_trap();
            anim::RGB2PICX(f, led, ltR8);
        }
    } else if (r.message.isEmpty()) {
        __builtin_trap(); // nothing asked, nothing cancelled: a refusal must say why
    }
    TSWFHeader h;
    GetSwfFileHeader(path, h);
    return 0;
}
