// Binds the frame tool to the main window: its panel in the "Ramka" group, the main
// window's preview, questions and colour picker as its ports, the colour depth's start
// colours, and the spot panel and grid refreshed after a burn-in.
#pragma once

#include <QObject>

#include <memory>

struct MainState;
class FramePanel;
class FrameTool;
class ScheduleBinding;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class FrameToolBinding : public QObject {
    Q_OBJECT
public:
    // schedule may be null (no spot panel or grid to refresh).
    FrameToolBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions, ScheduleBinding* schedule);
    ~FrameToolBinding() override;

    FrameTool& tool() const { return *tool_; }
    FramePanel* panel() const { return panel_; }

private:
    MainState& s_;
    std::unique_ptr<FrameTool> tool_;
    FramePanel* panel_ = nullptr;
};
