// Video embedded in a SWF movie (DefineVideoStream with its VideoFrame tags), decoded through
// FFmpeg: Sorenson H.263, screen video 1 and 2, VP6 and VP6 with alpha.
//
// The movie shows video frame r where the placement's ratio is r, so any frame may be asked
// for. Frames depend on the ones before, so the decoder runs forward from the nearest frame
// that stands alone (found from each codec's own picture header) and keeps its place for the
// next request, which is usually the following frame.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace swf {

class VideoStream {
public:
    // codec: the stream's CodecID (2 H.263, 3 screen video, 4 VP6, 5 VP6 with alpha, 6 screen
    // video 2); width x height: the declared picture size.
    VideoStream(int codec, int width, int height, int declaredFrames);
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // The packet of frame number n; the bytes must outlive the stream. A later packet for the
    // same number is ignored.
    void addFrame(int n, QByteArrayView data);

    // False when the codec is unknown or this FFmpeg lacks its decoder.
    bool decodable() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // Frame n as premultiplied ARGB of the declared size (a frame number without a packet
    // shows the picture before it); null when nothing could be decoded.
    QImage frame(int n);

private:
    struct Decoder;
    bool standsAlone(int n) const;
    bool decodeUpTo(int n);

    int codec_;
    int width_, height_;
    std::vector<QByteArrayView> packets_;
    std::vector<char> key_;
    std::unique_ptr<Decoder> dec_;
    int decoded_ = -1; // the last packet fed to the decoder
    QImage picture_;   // the picture after packet decoded_
    int pictureOf_ = -2;
};

} // namespace swf
