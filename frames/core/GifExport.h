// A spot's frames as an animated GIF (giflib; Qt reads GIF but cannot write it).
//
// Every frame is converted by the preview's colour rule and reduced to the 216-colour web
// palette (6 levels per channel, nearest colour, no dithering). Each frame carries a delay
// of 4 hundredths of a second and the file a loop extension with count 0, so viewers play
// it at the spot's own 25 frames a second, in a loop. The file is written atomically and
// frame by frame as it is encoded (never whole in memory), with progress and a cancel.
#pragma once

#include "base/core/QuestionPort.h"
#include "frames/core/FrameStream.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>

class StatusPort;

inline constexpr int kGifFrameDelay = 4; // hundredths of a second: 25 frames a second

// Palette index of a colour: red * 36 + green * 6 + blue in steps of 51.
std::uint8_t webPaletteIndex(QRgb c);
QRgb webPaletteColour(int index);

// The whole GIF file; empty with *error set when the stream has no frame or cannot be encoded.
QByteArray encodeGifAnimation(const FrameStream& s, QString* error = nullptr);

enum class GifSave { Written, Failed, Cancelled };

// Encodes into fileName (all or nothing: a failure or a cancel leaves the file that was
// there). Progress and the cancel go through status.
GifSave SaveGifAnimation(const QString& fileName, const FrameStream& s, StatusPort* status = nullptr,
                         QString* error = nullptr);

// The save dialog of the export: filter, title, the spot's name as the suggested file name
// (a "/" in it becomes "_"), in the folder of the last exported file.
ask::FileDialog gifSaveDialog(const QString& pname, const QString& lastGifFile);

// The export command for a spot: text 707 for a spot without frames; otherwise the dialog,
// then the file. Returns the written file, nullopt when nothing was written. Failures to
// write are reported through q; a cancel writes nothing and says nothing.
std::optional<QString> exportSpotGif(ask::QuestionPort& q, const FrameStream& anim, const QString& pname,
                                     const QString& lastGifFile, StatusPort* status = nullptr);
