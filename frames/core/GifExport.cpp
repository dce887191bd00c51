/*
 * Encodes a frame stream as a looping GIF through giflib, either into memory or into an atomically
 * replaced file, and builds the export command around it. encodeGif serves both targets, writing
 * through a giflib output function that appends to a QByteArray or to an AtomicFileWriter.
 * GifWriter closes the encoder on any exit, including a cancel thrown during progress reporting.
 * SaveGifAnimation wraps encodeGif with status, commit and discard of the file. exportSpotGif adds
 * the dialog and the messages. Pixels go through IndexTables, which map each plane's level
 * straight to its share of a 216-colour palette index.
 */
#include "frames/core/GifExport.h"

#include "base/core/AtomicFile.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "frames/core/LedLevels.h"

#include <gif_lib.h>

#include <QDir>
#include <QFileInfo>

#include <array>
#include <vector>

namespace {

constexpr int kWebLevels = 6;
constexpr int kWebStep = 51;
constexpr int tSavingGif = 1398;

int webLevel(int c) {
    return (c + kWebStep / 2) / kWebStep;
}

// Always reports every byte as taken; appending to memory has no failure path here.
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
    // Takes the handle out before closing, so the destructor never closes it a second time.
    bool close(int* err) {
        GifFileType* g = gif;
        gif = nullptr;
        return EGifCloseFile(g, err) == GIF_OK;
    }
};

} // namespace

std::uint8_t webPaletteIndex(QRgb c) {
    // Example: (255, 128, 0) gives 5 * 36 + 3 * 6 + 0 = 198.
    return std::uint8_t(webLevel(qRed(c)) * 36 + webLevel(qGreen(c)) * 6 + webLevel(qBlue(c)));
}

QRgb webPaletteColour(int index) {
    if (index < 0 || index >= kWebLevels * kWebLevels * kWebLevels) return qRgb(0, 0, 0);
    // Inverse of webPaletteIndex: 198 gives (255, 153, 0); indices 216 and above give black.
    return qRgb(index / 36 * kWebStep, index / 6 % 6 * kWebStep, index % 6 * kWebStep);
}

namespace {

int appendToFile(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<AtomicFileWriter*>(gif->UserData);
    // Returning 0 instead of len on a failed write lets giflib see fewer bytes written than it
    // asked for.
    return out->write(QByteArrayView(reinterpret_cast<const char*>(data), len)) ? len : 0;
}

// Palette index of each level, per plane, by the preview's colour rule: a pixel's index is
// the sum of its three planes' entries.
struct IndexTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    explicit IndexTables(TLedType type) {
        const LevelTables& t = levelTables(type, LevelRule::Preview);
        for (int l = 0; l < 256; ++l) {
            // Entries are pre-scaled by 36, 6 and 1, so a pixel's index is the sum of three
            // lookups; the largest sum is 180 + 30 + 5 = 215, which fits a byte.
            red[std::size_t(l)] = std::uint8_t(webLevel(t.red[std::size_t(l)]) * 36);
            green[std::size_t(l)] = std::uint8_t(webLevel(t.green[std::size_t(l)]) * 6);
            blue[std::size_t(l)] = std::uint8_t(webLevel(t.blue[std::size_t(l)]));
        }
    }
};

// Encodes the stream frame by frame through giflib's output function; false with *error set.
bool encodeGif(const FrameStream& s, void* user, OutputFunc output, StatusPort* status, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const std::int64_t frames = s.frameCount();
    // Also covers a stream with no LEDs, whose frameCount is 0.
    if (frames == 0) return fail(TTranslator::Get(707));
    // GIF stores width and height in 16 bits.
    if (s.width > 0xFFFF || s.height > 0xFFFF) return fail(QStringLiteral("GIF: picture too large"));

    int err = 0;
    GifWriter w;
    w.gif = EGifOpen(user, output, &err);
    if (!w.gif) return fail(gifError(err));
    // Selects GIF89, which the extension blocks written below need.
    EGifSetGifVersion(w.gif, true);

    // Has 256 entries, a power of two as the colour map needs; entries 216 to 255 stay zero.
    GifColorType colours[256] = {};
    for (int i = 0; i < kWebLevels * kWebLevels * kWebLevels; ++i) {
        const QRgb c = webPaletteColour(i);
        colours[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map) return fail(gifError(E_GIF_ERR_NOT_ENOUGH_MEM));
    const int screen = EGifPutScreenDesc(w.gif, s.width, s.height, 8, 0, map);
    // The screen descriptor keeps its own copy, so the map is freed whether or not the call
    // succeeded.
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
    // Converted once; the same four bytes come before every frame.
    EGifGCBToExtension(&gcb, gcbBytes);

    // An unknown depth still builds tables (from RGB 4096) so index can be constructed, but its
    // pixels are all written as index 0.
    const IndexTables index(isValidLedType(s.type) ? s.type : ltRGB4096);
    const bool known = isValidLedType(s.type);
    const std::int64_t plane = s.planeSize();
    std::vector<GifByteType> line(std::size_t(s.width));
    for (std::int64_t f = 0; f < frames; ++f) {
        const auto* frame = reinterpret_cast<const std::uint8_t*>(s.bytes.constData()) + f * s.frameSize();
        if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, sizeof gcbBytes, gcbBytes) != GIF_OK ||
            EGifPutImageDesc(w.gif, 0, 0, s.width, s.height, false, nullptr) != GIF_OK)
            return fail(gifError(w.gif->Error));
        for (int y = 0; y < s.height; ++y) {
            // Row y of the red plane; the green and blue rows lie one and two plane sizes further
            // on.
            const std::uint8_t* r = frame + std::int64_t(y) * s.width;
            const std::uint8_t* g = r + plane;
            const std::uint8_t* b = g + plane;
            for (int x = 0; x < s.width; ++x)
                line[std::size_t(x)] =
                    known ? GifByteType(index.red[r[x]] + index.green[g[x]] + index.blue[b[x]]) : 0;
            if (EGifPutLine(w.gif, line.data(), s.width) != GIF_OK) return fail(gifError(w.gif->Error));
        }
        // Every frame: a percent of a long spot is many frames at a large display.
        checkCancel(status, int((f + 1) * 100 / frames));
    }
    // Closing writes the trailer, so its failure is reported too; after this call w no longer owns
    // the handle.
    if (!w.close(&err)) return fail(gifError(err));
    return true;
}

} // namespace

// No status means no progress and no cancel; on failure any partial output is discarded.
QByteArray encodeGifAnimation(const FrameStream& s, QString* error) {
    QByteArray out;
    if (!encodeGif(s, &out, appendToBuffer, nullptr, error)) return QByteArray();
    return out;
}

GifSave SaveGifAnimation(const QString& fileName, const FrameStream& s, StatusPort* status, QString* error) {
    // Checked before the file is opened, so an empty stream leaves the existing file untouched.
    if (s.isEmpty()) {
        if (error) *error = TTranslator::Get(707);
        return GifSave::Failed;
    }
    AtomicFileWriter out;
    if (!out.open(fileName)) {
        if (error) *error = out.errorString();
        return GifSave::Failed;
    }
    if (status) {
        status->setActivity(TTranslator::Get(tSavingGif));
        status->setItem(QFileInfo(fileName).fileName());
        status->setProgress(0);
    }
    // Returns the status to idle on every return and on a cancel.
    struct Idle {
        StatusPort* s;
        ~Idle() {
            if (s) s->idle();
        }
    } idle{status};
    CancellableWork work(status);
    try {
        QString why;
        bool written = encodeGif(s, &out, appendToFile, status, &why);
        // The disk's own flush comes next, one call that cannot be cut short.
        if (written) letThrough(status);
        written = written && out.commit();
        if (!written) {
            // A failed write is the file's reason, not giflib's.
            if (error) *error = !out.errorString().isEmpty() ? out.errorString() : why;
            // Discards what was written and keeps the file that was already there.
            out.cancel();
            return GifSave::Failed;
        }
    } catch (const OperationCancelled&) {
        // Reached when the cancel arrives during encoding; the partial file is dropped.
        out.cancel();
        return GifSave::Cancelled;
    }
    return GifSave::Written;
}

ask::FileDialog gifSaveDialog(const QString& pname, const QString& lastGifFile) {
    ask::FileDialog d;
    d.kind = ask::FileDialog::Save;
    d.caption = TTranslator::Get(709);
    d.filter =
        TTranslator::Get(708) + QStringLiteral(" (*.gif);;") + TTranslator::Get(673) + QStringLiteral(" (*)");
    d.defaultSuffix = QStringLiteral("gif");
    QString name = pname;
    // Both '/' and NUL become '_', keeping the suggestion a single file name.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    d.fileName = name;
    // Without a previous export the dialog's directory is left unset.
    if (!lastGifFile.isEmpty()) d.directory = QFileInfo(lastGifFile).absolutePath();
    return d;
}

std::optional<QString> exportSpotGif(ask::QuestionPort& q, const FrameStream& anim, const QString& pname,
                                     const QString& lastGifFile, StatusPort* status) {
    if (anim.isEmpty()) {
        ask::inform(q, TTranslator::Get(707));
        return std::nullopt;
    }
    const std::optional<QString> file = q.file(gifSaveDialog(pname, lastGifFile));
    // A dismissed dialog or an empty name ends the command with no message.
    if (!file || file->isEmpty()) return std::nullopt;
    QString error;
    const GifSave saved = SaveGifAnimation(*file, anim, status, &error);
    if (saved == GifSave::Cancelled) return std::nullopt;
    if (saved == GifSave::Failed) {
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
    // Returned only after a successful write.
    return file;
}
