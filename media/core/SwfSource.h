// The animation editor's SWF frame source: a Flash movie played and drawn by our own renderer
// at the display's size, in place of the outside SWF-to-image converter.
//
// Opening takes the file only when the editor's header reader (GetSwfFileHeader) does, and
// refuses it with text 7 otherwise. It reads the whole movie (a "CWS" body inflated here),
// holds its frame count to the bound of any animation (checkFrameCount), plays its timeline
// once without drawing to check it against the limits (objects on the stage, nesting, time,
// and each frame's drawing cost counted by what it draws, SwfCost.h) and keeps a copy of the
// play state every few frames; frame n is then drawn from the nearest copy, so it depends
// only on n. Frames asked for in turn are drawn ahead on threads of their own (SwfAhead.h).
// Frames are RGB32 at the display's size: the stage fitted whole, at the top left, black
// where it does not reach. A frame that still draws past Limits::frameTimeMs is not given:
// frame() is null and failure() says so.
//
// ActionScript is not run: the timeline plays as written. A movie holding scripts, damaged
// parts, a cut-off end or video this system cannot decode still opens, and the result's
// message (with a source) says so once.
#pragma once

#include "media/core/FrameSource.h"
#include "media/core/SwfMovie.h"

#include <QString>

// Default limits; see swf::Limits.
FrameSourceResult openSwfSource(const QString& path, const FrameSourceOptions& options);
FrameSourceResult openSwfSource(const QString& path, const FrameSourceOptions& options, const swf::Limits& limits);
