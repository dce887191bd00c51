// The SWF container: the 8-byte file header, the body after it ("FWS" stored as it is, "CWS"
// inflated with zlib here, because the video decoder loses the last frames of compressed
// files), the movie header at the start of the body and the tags that follow it.
//
// The animation editor's header reader (media/core/SwfFileHeader.h) decides whether a file is
// a movie; the container keeps to the same rule (more than 22 bytes, "FWS", or "CWS" from
// version 6 on) for bytes handed to it. The body is read whole into memory, up to a bound the
// caller gives, so a file that promises gigabytes cannot take them.
#pragma once

#include "media/core/SwfBits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace swf {

struct Container {
    enum class Status {
        Ok,
        NotSwf,    // missing, unreadable, too short or a foreign signature
        Inflate,   // the zlib stream is damaged (detail: the inflater's message)
        TooLarge,  // the body is larger than the bound
    };
    Status status = Status::NotSwf;
    QString detail;
    QByteArray body;      // the bytes after the first 8, uncompressed
    bool truncated = false; // the compressed stream ends before its end mark
};

// Reads and checks a file; the body bound counts uncompressed bytes.
Container readContainer(const QString& path, std::int64_t maxBody);
// The same over bytes already in memory.
Container readContainer(const QByteArray& file, std::int64_t maxBody);

// Inflates a zlib stream into out, at most limit bytes. Returns zlib's Z_STREAM_END (whole),
// Z_BUF_ERROR (the stream stops early: out holds what there was), Z_MEM_ERROR (longer than
// limit) or another code with the inflater's message (damaged).
int inflateZlib(QByteArrayView data, std::int64_t limit, QByteArray& out, QString& message);

// The movie header at the start of the body.
struct MovieHeader {
    Rect frame;
    double frameRate = 0; // frames per second (8.8 fixed point in the file)
    int frameCount = 0;
    std::size_t tagsOffset = 0; // where the first tag starts in the body
    bool ok = false;
};
MovieHeader readMovieHeader(QByteArrayView body);

// Tag codes the movie reader acts on.
enum TagCode : int {
    tagEnd = 0,
    tagShowFrame = 1,
    tagDefineShape = 2,
    tagPlaceObject = 4,
    tagRemoveObject = 5,
    tagDefineBits = 6,
    tagDefineButton = 7,
    tagJPEGTables = 8,
    tagSetBackgroundColor = 9,
    tagDefineFont = 10,
    tagDefineText = 11,
    tagDoAction = 12,
    tagDefineBitsLossless = 20,
    tagDefineBitsJPEG2 = 21,
    tagDefineShape2 = 22,
    tagPlaceObject2 = 26,
    tagRemoveObject2 = 28,
    tagDefineShape3 = 32,
    tagDefineText2 = 33,
    tagDefineButton2 = 34,
    tagDefineBitsJPEG3 = 35,
    tagDefineBitsLossless2 = 36,
    tagDefineSprite = 39,
    tagDefineMorphShape = 46,
    tagDefineFont2 = 48,
    tagDoInitAction = 59,
    tagDefineVideoStream = 60,
    tagVideoFrame = 61,
    tagPlaceObject3 = 70,
    tagDoABCOld = 72,
    tagDefineFont3 = 75,
    tagDoABC = 82,
    tagDefineShape4 = 83,
    tagDefineMorphShape2 = 84,
    tagDefineBitsJPEG4 = 90,
};

struct Tag {
    int code = 0;
    QByteArrayView body;
    std::size_t offset = 0; // of the tag's header within the data given to the reader
};

// Walks the tags of a body (or of a sprite). next() stops at the End tag, at the end of the
// data, or at a tag whose length runs past the data (truncated() then tells so).
class TagReader {
public:
    explicit TagReader(QByteArrayView data) : d_(data) {}
    bool next(Tag& t);
    bool truncated() const { return truncated_; }
    std::size_t pos() const { return pos_; }

private:
    QByteArrayView d_;
    std::size_t pos_ = 0;
    bool truncated_ = false;
    bool ended_ = false;
};

} // namespace swf
