// The text effects that work on pixels instead of a track: the cross-fades in and out, the
// row-by-row fades (uncovering) and the sideways slides of the text's pixel rows, with the
// hold between opening and closing.
//
// One renderer serves one rendering: an opening routine prepares the buffers from the start
// frame and writes its frames, the closing routine continues from the same frame counter
// with what the opening prepared. Frames are written over a copy of the target's stream from
// the start frame on, one frame at a time, lengthening it when they pass its end; under the
// text each frame shows the target's frame of the same index (its last frame past the end,
// black without frames) or the background colour. Buffers are sized from the display.
#pragma once

#include "editors/core/TextRenderContext.h"
#include "editors/core/TextSettings.h"

#include <QImage>

#include <cstdint>
#include <vector>

struct TPix {
    std::uint8_t R = 0, G = 0, B = 0;
};

struct TPixStep {
    float R = 0, G = 0, B = 0;    // current value
    float sR = 0, sG = 0, sB = 0; // change per frame
};

class TextFadeRenderer {
public:
    TextFadeRenderer(tDefText& def, const TextRenderContext& ctx);

    // Openings 10-14: their stage, then the hold.
    void CreateAnim_Pojawianie();
    void CreateAnim_PojawianieOdDolu();
    void CreateAnim_PojawianieOdGory();
    void CreateAnim_WjazdZLewejLiniami();
    void CreateAnim_WjazdZPrawejLiniami();
    // The hold: the text standing at its start position for the pause.
    void CreateAnim_PutText();
    // Closings 7-11; they use what the opening prepared.
    void CreateAnim_Zanikanie();
    void CreateAnim_ZanikanieOdDolu();
    void CreateAnim_ZanikanieOdGory();
    void CreateAnim_OdjazdWLewoLiniami();
    void CreateAnim_OdjazdWPrawoLiniami();

    // Prepares the output, the buffers and the frame counter; once per rendering.
    void CreateAnim_Initialize();
    bool prepared() const { return prepared_; }

    // Frames the stages will write (after CreateAnim_Initialize), for the size check.
    std::int64_t openingFrames(int opening) const;
    std::int64_t closingFrames(int closing) const;
    std::int64_t holdFrames() const;

    // Runs the opening routine / the closing routine of an effect number; false when the
    // number is not one of these effects (closings also when nothing was prepared).
    bool runOpening(int opening);
    bool runClosing(int closing);

    // Room for `frames` frames, of which the stages will write [Frame, writeEnd): the
    // target's frames are copied only where they stay, and the stream grows without copying.
    void reserveFrames(std::int64_t frames, std::int64_t writeEnd);

    const QByteArray& output() const { return fms_; }
    // The stream, with the target's own frames wherever the stages wrote fewer than planned.
    QByteArray takeOutput();
    std::int64_t Frame = 0; // the next frame to write

    // Text rows: the smallest and largest row holding a text pixel; top() > bottom() when the
    // text has no pixel inside the window.
    int top() const { return top_; }
    int bottom() const { return bottom_; }

    std::vector<std::uint8_t> MaskBuf; // the text covers the pixel
    std::vector<TPix> B2Buf;           // the start frame without the text
    std::vector<TPix> FB2Buf;          // the start frame with the text
    std::vector<TPixStep> Step2Buf;

private:
    int index(int x, int y) const { return y * ctx_.LedX + x; }
    // The picture under the text at frame `frame`.
    void ReadStreamToBMP(std::int64_t frame, QImage& bmp) const;
    // Starts frame Frame of the output with the picture under the text, as its levels.
    char* startFrame();
    // Writes the area of bmp into frame and advances Frame.
    void WriteBMPToStream(const QImage& bmp, char* frame, const QRect& area);
    void setLevels(char* frame, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) const;
    void CreateFont2Buf();
    void CreateBase2Buf(QImage& bmp);
    void CreateFontOnBase2Buf(QImage& bmp);
    void startValues(bool fromAfter, int n);
    // The frame's text pixels from the current values.
    void putValues(char* frame);
    // Step2Buf's values from the working copy after a stage.
    void keepValues();
    void crossFade(bool in, int n, int stageText);
    void rowFade(bool in, bool bottomUp, int n);
    void slide(int effect, int p, bool opening);
    // The stage's text in the status bar; its progress runs over `frames` frames.
    void beginStage(int textId, std::int64_t frames);
    void step(std::int64_t done);
    int rows() const { return top_ <= bottom_ ? bottom_ - top_ + 1 : 0; }
    // Frames of the stage of a pixel opening, or of the closing in the same place of its list.
    std::int64_t stageFrames(int opening, std::int32_t param) const;

    tDefText& def_;
    const TextRenderContext& ctx_;
    QByteArray fms_;
    QImage bmp_;
    bool prepared_ = false;
    std::int64_t stageFrames_ = 1;
    std::int64_t writeEnd_ = -1; // reserveFrames: the target's frames from Frame on were not copied
    int top_ = 0;
    int bottom_ = -1;
    std::vector<int> textPixels_;             // indices of MaskBuf pixels, row by row
    std::vector<std::size_t> rowFirst_;       // per row y: its first entry in textPixels_ (and the end)
    std::vector<std::vector<int>> rowPixels_; // per row y: the x of its text pixels
    // A stage's values and steps of the text pixels, plane by plane in the order of
    // textPixels_, so that each frame works on whole vectors; Step2Buf gets the values back.
    std::vector<float> values_[3], steps_[3];
    std::vector<std::uint8_t> levels_[3];
};

// A step parameter of 0 or less counts as 1.
constexpr int fadeParam(std::int32_t v) {
    return v < 1 ? 1 : v;
}
