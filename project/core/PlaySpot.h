// The schedule's play button ("Odtwórz spot"): plays the selected spot's frames in the
// preview; a connected display is first asked for frames that were never fetched.
#pragma once

#include <functional>

struct MainState;
class PreviewController;
namespace ask {
class QuestionPort;
}

// Nothing without a selected spot. downloadAllFrames is the display menu's command that
// fetches every frame file (it asks its own question and fetches later, so the spot is still
// without frames when it returns). A spot without one whole frame gives text 671.
void harmPlayAnimViewClick(MainState& st, PreviewController& preview, ask::QuestionPort& q,
                           const std::function<void()>& downloadAllFrames);
