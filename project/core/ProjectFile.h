// Saving and opening a project file (".led"): a ZIP archive of one entry, named after the
// file, whose body is the header, the 256 schedule rows, their lines and their frames.
//
// SaveProject streams the body through deflate into an atomic file: the previous file stays
// whole until the new one is complete on disk, and a failed write leaves it untouched.
// LoadProject reads into a project of its own and puts it in place only when the whole file
// has been read and checked; a refusal changes nothing in the program's state. The open
// project stays alive while the new one is read, so both count: a project whose streams and
// lines do not fit beside it (ProjectBudget.h, openFit) is refused before they are read, or
// read once the operator let the open project be closed (ProjectFileOptions::closeOpenProject);
// the project it replaces is freed off the window's thread. Both let events through within
// every stream, can be cancelled through the status port (nothing changes, nothing is said),
// report to the operator themselves and return the body's byte count, 0 when nothing was done.
#pragma once

#include "project/core/ProjectBody.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct MainState;
class StatusPort;
namespace ask {
class QuestionPort;
}

struct ProjectFileOptions {
    BodyLimits limits;
    QDateTime stamp; // the archive's time; invalid: now
    // Opening: closes the open project when the new one fits only without it (the operator
    // agreed to that first); false when the operator keeps it after all. Unset: such a
    // project is refused with the sizes.
    std::function<bool()> closeOpenProject;
};

// The header from the program's state. LedType, Empty, Port and Source keep what the header
// held. The display's user name and the program's folder are written empty: a project file
// is handed around, and nothing reads them back.
void CreateInfoHeader(MainState& st);

// The loaded header back into the program's state (display size, firmware, address, count).
void InfoHeaderLoad(MainState& st);

// True when the file begins with "PK"; otherwise tells the operator why not.
bool TestFileLoadProject(const QString& file, ask::QuestionPort& q);

qint64 SaveProject(MainState& st, const QString& file, ask::QuestionPort& q, StatusPort& status,
                   const ProjectFileOptions& options = {});

qint64 LoadProject(MainState& st, const QString& file, ask::QuestionPort& q, StatusPort& status,
                   const ProjectFileOptions& options = {});

// The window's caption for a project that is a file: "Pelorit - projekt z dysku - Reklama.led".
QString projectFileCaption(const QString& file);

// The name of the one entry a project file holds: the file's own name without its folder.
QString projectEntryName(const QString& file);

// The archive's message for a damaged entry.
QString crcErrorText(const QString& entryName);
