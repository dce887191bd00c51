#include "frames/core/GifExport.h"

#include "base/core/AtomicFile.h"
#include "base/core/TextTable.h"
#include "frames/core/FrameBitmap.h"

#include <gif_lib.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

constexpr int kWebLevels = 6;
constexpr int kWebStep = 51;

int webLevel(int c) {
    return (c + kWebStep / 2) / kWebStep;
}

int appendToBuffer(GifFileType* gif, const GifByteType* data, int len) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), len);
    return len;
}

QString gifError(int code) {
    const char* text = GifErrorString(code);
    return QStringLiteral("GIF: ") + QString::fromLatin1(text ? text : "error");
}

// Closes the encoder on every path out.
struct GifWriter {
    GifFileType* gif = nullptr;
    ~GifWriter() {
        if (gif) {
            int err = 0;
            EGifCloseFile(gif, &err);
        }
    }
    bool close(int* err) {
        GifFileType* g = gif;
        gif = nullptr;
        return EGifCloseFile(g, err) == GIF_OK;
    }
};

} // namespace

std::uint8_t webPaletteIndex(QRgb c) {
    return std::uint8_t(webLevel(qRed(c)) * 36 + webLevel(qGreen(c)) * 6 + webLevel(qBlue(c)));
}

QRgb webPaletteColour(int index) {
    if (index < 0 || index >= kWebLevels * kWebLevels * kWebLevels) return qRgb(0, 0, 0);
    return qRgb(index / 36 * kWebStep, index / 6 % 6 * kWebStep, index % 6 * kWebStep);
}

QByteArray encodeGifAnimation(const FrameStream& s, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    const std::int64_t frames = s.frameCount();
    if (frames == 0) return fail(TTranslator::Get(707));
    if (s.width > 0xFFFF || s.height > 0xFFFF) return fail(QStringLiteral("GIF: picture too large"));

    QByteArray out;
    int err = 0;
    GifWriter w;
    w.gif = EGifOpen(&out, appendToBuffer, &err);
    if (!w.gif) return fail(gifError(err));
    EGifSetGifVersion(w.gif, true);

    GifColorType colours[256] = {};
    for (int i = 0; i < kWebLevels * kWebLevels * kWebLevels; ++i) {
        const QRgb c = webPaletteColour(i);
        colours[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map) return fail(gifError(E_GIF_ERR_NOT_ENOUGH_MEM));
    const int screen = EGifPutScreenDesc(w.gif, s.width, s.height, 8, 0, map);
    GifFreeMapObject(map);
    if (screen != GIF_OK) return fail(gifError(w.gif->Error));

    // NETSCAPE2.0 application block: sub-block 1, loop count 0 (for ever).
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(w.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(w.gif, sizeof netscape, netscape) != GIF_OK ||
        EGifPutExtensionBlock(w.gif, sizeof loop, loop) != GIF_OK || EGifPutExtensionTrailer(w.gif) != GIF_OK)
        return fail(gifError(w.gif->Error));

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = kGifFrameDelay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType gcbBytes[4];
    EGifGCBToExtension(&gcb, gcbBytes);

    QImage img;
    std::vector<GifByteType> line(std::size_t(s.width));
    for (std::int64_t f = 0; f < frames; ++f) {
        BMPCreateFromStream(s, img, f);
        if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, sizeof gcbBytes, gcbBytes) != GIF_OK ||
            EGifPutImageDesc(w.gif, 0, 0, s.width, s.height, false, nullptr) != GIF_OK)
            return fail(gifError(w.gif->Error));
        for (int y = 0; y < s.height; ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < s.width; ++x)
                line[std::size_t(x)] = webPaletteIndex(px[x]);
            if (EGifPutLine(w.gif, line.data(), s.width) != GIF_OK) return fail(gifError(w.gif->Error));
        }
    }
    if (!w.close(&err)) return fail(gifError(err));
    return out;
}

bool SaveGifAnimation(const QString& fileName, const FrameStream& s, QString* error) {
    const QByteArray data = encodeGifAnimation(s, error);
    if (data.isEmpty()) return false;
    return writeFileAtomically(fileName, data, error);
}

ask::FileDialog gifSaveDialog(const QString& pname, const QString& lastGifFile) {
    ask::FileDialog d;
    d.kind = ask::FileDialog::Save;
    d.caption = TTranslator::Get(709);
    d.filter =
        TTranslator::Get(708) + QStringLiteral(" (*.gif);;") + TTranslator::Get(673) + QStringLiteral(" (*)");
    d.defaultSuffix = QStringLiteral("gif");
    QString name = pname;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    d.fileName = name;
    if (!lastGifFile.isEmpty()) d.directory = QFileInfo(lastGifFile).absolutePath();
    return d;
}

std::optional<QString> exportSpotGif(ask::QuestionPort& q, const FrameStream& anim, const QString& pname,
                                     const QString& lastGifFile) {
    if (anim.isEmpty()) {
        ask::inform(q, TTranslator::Get(707));
        return std::nullopt;
    }
    const std::optional<QString> file = q.file(gifSaveDialog(pname, lastGifFile));
    if (!file || file->isEmpty()) return std::nullopt;
    QString error;
    if (!SaveGifAnimation(*file, anim, &error)) {
        ask::Message m;
        m.text = *file + QStringLiteral("\n") + error;
        m.caption = TTranslator::Get(709);
        m.icon = ask::Icon::Error;
        q.message(m);
        return std::nullopt;
    }
    ask::Message done;
    done.text = TTranslator::Get(1210).arg(QDir::toNativeSeparators(*file));
    done.caption = TTranslator::Get(709);
    done.icon = ask::Icon::Information;
    q.message(done);
    return file;
}
