/*
 * Checks the update server for newer firmware and software and puts a firmware image onto the
 * display. The version check reads both version files within one progress span and records the
 * firmware it may offer in firmwareOffered. The firmware action downloads the image, shows its
 * size and SHA-256 next to the versions, uploads it as "rivudare.bin" through HTTP_put, and then
 * sends the upgrade command. Each server wait lets events through and honours the progress
 * window's cancel, and a failed fetch is offered again until the operator answers No.
 */
#include "displaylink/core/SoftwareUpdate.h"

#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/ProjectUpload.h"
#include "displaylink/core/UpdateServer.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

const QString kCrLf = QStringLiteral("\r\n");

const QString kVersionRetry = QString::fromUtf8(
    "Nie potrafię pobrać wersji oprogramowania z serwera Morvanta. Czy mam ponowić próbę ? ");

// True only for the operator's Yes; the question's title is T(132).
bool retry(UpdateContext& c, const QString& text) {
    return c.questions.message({text, T(132), ask::Buttons::YesNo, ask::Icon::Information}) == ask::Yes;
}

void progress(UpdateContext& c, int step) {
    if (c.progress) c.progress(step);
}

// While the update server is waited for: events go through and the progress window's cancel
// counts.
std::function<bool()> keepWaiting(UpdateContext& c) {
    // Without a status port no wait callback is passed. With one, each call lets events through
    // and turns false once cancel is pressed.
    StatusPort* s = c.status;
    if (!s) return {};
    return [s] {
        s->processEvents();
        return !s->cancelled();
    };
}

void cancelledNote(UpdateContext& c) {
    ask::inform(c.questions, T(1396), ask::Icon::Information);
}

// Loops until one of four things happens: a version is parsed, the wait is cancelled (*cancelled
// is then set when given), the file arrives but holds no version, or the operator declines to
// retry.
bool readVersionFile(UpdateContext& c, const char* path, int& version, QString& data, bool* cancelled) {
    const CancellableWork work(c.status);
    if (c.status) c.status->setActivity(T(1461));
    for (;;) {
        const HttpResponse r =
            fetchFromUpdateServer(c.link.updates, QByteArray(path), true, c.timeouts, false, keepWaiting(c));
        if (r.error == HttpError::Cancelled) {
            if (cancelled) *cancelled = true;
            return false;
        }
        bool passed = false;
        const auto file = r.ok() ? parseVersionFile(r.body, &passed) : std::nullopt;
        if (file) {
            version = file->version;
            data = file->data;
            return true;
        }
        // A file that came whole but names no version will not improve by asking again.
        if (passed || !retry(c, kVersionRetry)) return false;
    }
}

} // namespace

bool GetFirmwareVersion(UpdateContext& c, int& version, QString& data, bool* cancelled) {
    return readVersionFile(c, kFirmwareVersionFile, version, data, cancelled);
}

bool GetSoftwareVersion(UpdateContext& c, int& version, QString& data, bool* cancelled) {
    return readVersionFile(c, kSoftwareVersionFile, version, data, cancelled);
}

VersionCheck btnTestNewSoftwareClick(UpdateContext& c) {
    VersionCheck v;
    // An empty host means there is no usable server. The warning names the rejected host when
    // there is one.
    if (c.link.updates.host.isEmpty()) {
        const QString& bad = c.link.updates.unusableHost;
        ask::inform(c.questions, bad.isEmpty() ? T(1270) : T(1460).arg(bad), ask::Icon::Warning);
        return v;
    }
    // Nothing can be newer than a version that is not known: no image is offered for it.
    const bool displayKnown = c.st.VersionLed > 0;
    int firmware = 0, software = 0;
    {
        // Both files in one span of the progress window.
        const CancellableWork work(c.status);
        QString data;
        // The software file is skipped once the firmware read was cancelled. data is shared by
        // both reads and then discarded.
        if (displayKnown) v.firmwareRead = GetFirmwareVersion(c, firmware, data, &v.cancelled);
        if (!v.cancelled) v.softwareRead = GetSoftwareVersion(c, software, data, &v.cancelled);
    }
    // A cancel drops whatever was read and leaves firmwareOffered as it was.
    if (v.cancelled) {
        cancelledNote(c);
        return {false, false, false, false, true};
    }
    v.newSoftware = v.softwareRead && software > kSoftwareVersion;
    // Example: display 105 and server 107 make newFirmware true and offer 107. Equal versions
    // offer 0.
    v.newFirmware = displayKnown && v.firmwareRead && c.st.VersionLed < firmware;
    c.link.firmwareOffered = v.newFirmware ? firmware : 0;

    QStringList notChecked;
    if (!displayKnown)
        notChecked << T(1459);
    else if (!v.firmwareRead)
        notChecked << T(1271);
    if (!v.softwareRead) notChecked << T(1272);
    // Files that could not be checked are reported first, and the all-current note follows only
    // when both were read. When something is newer no message is shown here; the returned flags
    // carry it.
    if (!notChecked.isEmpty())
        ask::inform(c.questions, notChecked.join(kCrLf), ask::Icon::Warning);
    else if (!v.newFirmware && !v.newSoftware)
        ask::inform(c.questions, T(1114), ask::Icon::Information);
    return v;
}

void btnPobierzSoftwarePeloritClick(UpdateContext& c) {
    const QString address = updatePageAddress(c.link.updates, c.st.Language);
    // A missing opener and a failed open give the same warning.
    if (!c.openWebPage || !c.openWebPage(address)) ask::inform(c.questions, T(127), ask::Icon::Warning);
}

bool DownloadFile(UpdateContext& c, QByteArray& image, bool* cancelled) {
    // Cleared first, so every failure returns an empty image.
    image.clear();
    const CancellableWork work(c.status);
    if (c.status) c.status->setActivity(T(1462));
    for (;;) {
        const ImageDownload d = fetchFirmwareImage(c.link.updates, c.st.Language, c.timeouts, keepWaiting(c));
        if (d.check == ImageCheck::Ok) {
            image = d.image;
            return true;
        }
        if (d.check == ImageCheck::Cancelled) {
            if (cancelled) *cancelled = true;
            return false;
        }
        // The retry question joins the text describing what was wrong with the image, judged
        // against the server's size limit, with T(1108).
        if (!retry(c, imageProblemText(d, c.link.updates.maxFirmwareBytes) + kCrLf + T(1108))) return false;
    }
}

bool HTTP_UploadFile(UpdateContext& c, const QString& fileName, const QByteArray& data, QString* why) {
    const UploadResult r = HTTP_put(data, c.st.LEDIPStr, fileName, c.st.UserName, c.st.Password, c.timeouts);
    // The client's reason names the display itself; a status is the display's answer.
    if (why)
        *why = r.error == HttpError::None ? T(1278).arg(QStringLiteral("HTTP %1").arg(r.status))
                                          : sentence(r.why);
    return r.ok;
}

bool SendUpgradeCommand(DisplayCommands& commands) {
    return commands.GoUpgrade();
}

bool btnPobierzFirmwareDeviceClick(UpdateContext& c) {
    // The upgrade ends in a fresh project: the operator may keep theirs instead.
    if (!CheckIfEdited(c.st, c.questions)) return false;
    QByteArray image;
    // Every exit passes through here, dropping the image and resetting the progress to 0.
    const auto done = [&c, &image](bool upgraded) {
        image.clear();
        progress(c, 0);
        return upgraded;
    };
    bool cancelled = false;
    if (!DownloadFile(c, image, &cancelled)) {
        if (cancelled)
            cancelledNote(c);
        else
            ask::inform(c.questions, T(1113), ask::Icon::Warning);
        return done(false);
    }
    // Progress steps: 1 downloaded, 2 uploaded, 3 upgrade command accepted.
    progress(c, 1);
    QString question = T(1109) + kCrLf + kCrLf;
    // The operator sees what is replaced by what.
    if (c.link.firmwareOffered > 0)
        question += T(1464).arg(versionText(c.st.VersionLed), versionText(c.link.firmwareOffered)) + kCrLf;
    question += T(1277).arg(image.size()).arg(sha256Hex(image));
    if (!ask::yesNo(c.questions, question, T(132))) return done(false);

    QString why;
    if (!HTTP_UploadFile(c, QStringLiteral("rivudare.bin"), image, &why)) {
        ask::inform(c.questions, T(1112) + kCrLf + why, ask::Icon::Warning);
        return done(false);
    }
    progress(c, 2);
    // The upgrade command is sent only after the upload succeeded, so the display already holds
    // the image when it is told to upgrade.
    if (!SendUpgradeCommand(c.commands)) {
        ask::inform(c.questions, T(1111), ask::Icon::Warning);
        return done(false);
    }
    progress(c, 3);
    ask::inform(c.questions, T(1110), ask::Icon::Information);
    // After the upgrade the display counts as disconnected and the project is cleared, which is
    // why unsaved edits were asked about first.
    c.st.LEDOnline = false;
    ProgramClearAll(c.st);
    return done(true);
}
