#include "project/core/PlaySpot.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"

namespace {

// The spot's frames with the size they were made for: the stream's own, else the script's
// "LEDX="/"LEDY=", else the display's.
FrameStream framesOf(const tTabPRG& row, const MainState& st) {
    FrameStream s = row.anim;
    if (s.width > 0 && s.height > 0) return s;
    const bool scripted = row.pLEDXY.active && row.pLEDXY.X > 0 && row.pLEDXY.Y > 0;
    s.width = scripted ? row.pLEDXY.X : st.LedX;
    s.height = scripted ? row.pLEDXY.Y : st.LedY;
    s.type = st.LedType;
    return s;
}

} // namespace

void harmPlayAnimViewClick(MainState& st, PreviewController& preview, ask::QuestionPort& q,
                           const std::function<void()>& downloadAllFrames) {
    const tTabPRG* row = st.Schedule.selected();
    if (!row) return;
    const FrameStream frames = framesOf(*row, st);
    if (st.LEDOnline && row->PlayAnim && frames.isEmpty() && downloadAllFrames) downloadAllFrames();
    if (!preview.ProcPlayViewStream(frames)) ask::inform(q, TTranslator::Get(671));
}
