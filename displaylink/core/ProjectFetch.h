// Reading the display's project back into the schedule: the display menu's "Pobierz projekt"
// and the read that follows every connection (ShowLedStatus).
//
// The display lists its files at "/dir.cgi", one a line: the name, "|", the size, further
// fields. Its spot scripts are the names "NNN.PRG" (three digits, any letter case), read in
// the order of their numbers, each by "/" and its name as listed; the first that holds
// "ENDPROGRAM" closes the project, and without one every listed script is a spot. Names of
// another form are never requested. Then the stored texts the scripts show are read.
//
// Everything is read before anything changes: the scripts go into rows of the fetch's own,
// and the schedule is replaced only once a listing came (listingProblem) and every script
// was asked for.
// A fetch that cannot read the listing, or whose display stops answering, leaves the project
// as it was. The connection state is the connection's: a fetch never changes it. The display
// is switched off while the fetch reads and on again on every way out. Widget-free; it
// blocks, letting events through after each file so the status bar paints.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayLinkModule.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct MainState;
struct tTabPRG;
class StatusPort;
namespace ask {
class QuestionPort;
}

// The largest listing and script the fetch takes; a bigger reply is not a listing or a script.
inline constexpr qsizetype kMaxListingBytes = 1024 * 1024;
inline constexpr qsizetype kMaxScriptBytes = 16 * 1024;

// A listing line's fields: the text before the first "|" (the whole line without one, empty
// for an empty line), and the whole number after it (0 when there is no "|" or nothing
// follows; -1 when it is not a whole number).
QString getFileName(QStringView line);
std::int64_t getFileSize(QStringView line);

// Removes every empty line (a line of blanks stays).
void DeleteSpace(QStringList& lines);

// Why a "/dir.cgi" reply is no listing (the operator's text), or nothing when it is one: it
// holds at least one line, every line names a file ("name|size|...", or a bare name without
// blanks) and it is no HTML page. Anything else would read as an empty project.
std::optional<QString> listingProblem(QByteArrayView body, const QStringList& lines);

// The number of a spot script's name ("007.prg" is 7), or nothing for any other name.
std::optional<int> spotScriptNumber(QStringView name);

// A script file's name with another extension ("003.PRG" and ".ANM": "003.ANM").
QString sameNumberFile(const QString& scriptName, const char* extension);

// A GET of target at the connected display whose reply body may not exceed maxBody.
HttpResponse fetchFile(DisplayCommands& commands, const QByteArray& target, qsizetype maxBody);
// The request never reached a display able to answer (no connection, no reply in time): what
// follows it would fail the same way.
bool displayGone(const HttpResponse& r);
// A reply with all its body and status 200.
bool complete200(const HttpResponse& r);
// "HTTP 404", or why the request failed.
QString reasonOf(const HttpResponse& r);

struct ListedScript {
    QString name;          // as listed
    int number = 0;        // from the name
    std::int64_t size = 0; // the listed size, 0 when none or not a whole number
};

struct ListedProject {
    std::vector<ListedScript> scripts; // by number; at most kMaxSpots + 1 (the closing one)
    QStringList strange;               // names ending in ".PRG" of another form, or repeated
    QStringList beyond;                // scripts past those, never read
};

// The spot scripts of a listing (getFileProjects).
ListedProject getFileProjects(const QStringList& listing);

struct FetchView {
    // true: the status panel's automatic refresh is held off (its box disabled); false: as
    // its box says again.
    std::function<void(bool hold)> holdAutoRefresh;
    // "Pobierz wszystkie animacje" enabled.
    std::function<void()> enableDownload;
    // TimerDownload enabled: the frame download starts a moment later, once.
    std::function<void()> startDownloadTimer;
    // The schedule holds another project now: what showed a spot of the old one is emptied.
    std::function<void()> projectReplaced;
};

struct FetchContext {
    MainState& st;
    DisplayLinkModule& link;
    ask::QuestionPort& questions;
    StatusPort& status;
    CommandTimings timings = CommandTimings::production();
    FetchView view;
};

enum class FetchResult {
    NotFetched, // refused (busy, not connected) or the edits were kept: nothing changed
    Fetched,    // the schedule holds the display's project
    Failed,     // no listing, or the display stopped answering: the project is as it was
};

struct FetchReport {
    FetchResult result = FetchResult::NotFetched;
    int rows = 0;            // spots read
    bool closed = false;     // a script holding "ENDPROGRAM" ended the list
    QStringList failedFiles; // scripts that did not come, each with why
    bool displayOn = false;  // "ledon=0" went through at the end
};

// The display menu's fetch: only with a display connected, not inside another exchange
// (link.busy), and only when the operator lets unsaved edits go.
FetchReport mnLED1Click(FetchContext& c);

// Right after a connection (the caller holds link.busy): the display's size and version
// again, then the fetch. A failed fetch leaves a fresh one-spot project, since the
// connection has already given the old one up.
FetchReport ShowLedStatus(FetchContext& c);

// The display's size and version, one attempt each; values that do not fit are not taken.
void readSizeAndVersion(MainState& st, DisplayCommands& commands);

// The frame download stored row's frames: remembered for the fetches of this connection.
void rememberDownloaded(DisplayLinkModule& link, const tTabPRG& row);
// Whether row holds the frames the download stored for it in this connection, its script
// unchanged since: a fetch that lists the same script keeps them.
bool framesAsDownloaded(const DisplayLinkModule& link, const tTabPRG& row);

// The status dialog's text for the fetched project (spotCount spots as the display holds them).
QString fetchedProjectText(const MainState& st, int spotCount);
