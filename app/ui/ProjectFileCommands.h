// The File menu's project commands: "Otwórz" opens a project file and sets the window up
// for it; "Zapisz" and "Zapisz jako" write the project (the main window asks for the name,
// these steps write and report). Installed into the main window through its project-file
// hooks; the file format itself is project/core/ProjectFile.
#pragma once

#include <QObject>
#include <QString>

struct MainState;
class T_MainForm;
namespace ask {
class QuestionPort;
}

class ProjectFileCommands : public QObject {
    Q_OBJECT
public:
    ProjectFileCommands(T_MainForm& form, MainState& state, ask::QuestionPort& questions);
    ~ProjectFileCommands() override;

    // "Otwórz": the unsaved-edits question, the open dialog, then openFile.
    void Otwrz1Click();
    // Opens a chosen file; false when it was refused (the project stays as it was). A file
    // that fits only without the open project asks whether to close it first; editsAsked:
    // the operator already let its unsaved edits go, so that is not asked again.
    bool openFile(const QString& path, bool editsAsked = false);
    // Writes the project to path and tells the operator; false when nothing was written.
    bool saveTo(const QString& path);

private:
    void openSpot0();
    // The open project closed to make room for the one being opened.
    bool closeForOpen(bool editsAsked);

    T_MainForm& form_;
    MainState& s_;
    ask::QuestionPort& ask_;
    bool busy_ = false; // the status bar runs the event loop while a file is read or written
};
