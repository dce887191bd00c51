/*
 * Runs the service page's exchanges with the display: reading and writing its ten stored texts,
 * one query per text with a pause between, and changing its password. Tekst holds what the page
 * shows and TekstZapisany what the display is known to hold. Reading sets both, and writing copies
 * a row across only when the display confirmed it, so the next save tries again only the rows that
 * still differ.
 */
#include "displaylink/core/ServicePage.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayPasswords.h"
#include "project/core/MainState.h"

#include <chrono>
#include <thread>

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

const QString kCrLf = QStringLiteral("\r\n");

// A pause function supplied in the context replaces the thread sleep.
void pause(PrefsContext& c, int ms) {
    if (c.pause)
        c.pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString numbers(const QList<int>& rows) {
    QStringList t;
    for (int r : rows)
        t << QString::number(r);
    return t.join(QStringLiteral(", "));
}

// The controller takes its stored texts one at a time; it is given a moment between them.
constexpr int kTextPauseMs = 100;

} // namespace

void PobierzTeksty(PrefsContext& c) {
    tInf& inf = c.link.prefs.Inf;
    const bool connected = c.st.LEDOnline;
    int read = 0;
    QList<int> failed;
    // The connection is checked before each row. Rows after a drop are neither read nor listed as
    // failed, while connected keeps the state from the start for the report.
    for (int n = 0; n < 10 && c.st.LEDOnline; ++n) {
        const auto text = c.commands.GetEpromText(n);
        // An unread row stays empty, so leaving it untouched never overwrites the display's text.
        inf.Tekst[std::size_t(n)] = inf.TekstZapisany[std::size_t(n)] = text.value_or(QString());
        if (text)
            ++read;
        else
            failed << n + 1;
        if (c.textRowShown) c.textRowShown(n);
        pause(c, kTextPauseMs);
    }
    // Without a connection at the start nothing was read, and textsRead stays unset.
    if (!connected) {
        ask::inform(c.questions, T(120), ask::Icon::Warning);
        return;
    }
    c.link.prefs.textsRead = true;
    // The report says that all ten were read, that none were, or gives the count and the failed
    // rows, e.g. 8 and "3, 7".
    if (read == 10)
        ask::inform(c.questions, T(119), ask::Icon::Information);
    else if (read == 0)
        ask::inform(c.questions, T(1260), ask::Icon::Warning);
    else
        ask::inform(c.questions, T(1259).arg(read).arg(numbers(failed)), ask::Icon::Warning);
}

void ZapiszTeksty(PrefsContext& c, const std::array<QString, 10>& rows) {
    tInf& inf = c.link.prefs.Inf;
    inf.Tekst = rows;
    // All or nothing: a text the query cannot carry is named before anything is written.
    for (int n = 0; n < 10; ++n) {
        const auto i = std::size_t(n);
        if (inf.Tekst[i] == inf.TekstZapisany[i]) continue;
        const QString bad = uncarriableTextCharacters(inf.Tekst[i]);
        if (!bad.isEmpty()) {
            ask::inform(c.questions, T(1262).arg(n + 1).arg(bad), ask::Icon::Warning);
            return;
        }
    }
    int written = 0;
    QList<int> failed;
    for (int n = 0; n < 10 && c.st.LEDOnline; ++n) {
        const auto i = std::size_t(n);
        if (inf.Tekst[i] == inf.TekstZapisany[i]) continue;
        if (c.commands.PutEpromText(n, inf.Tekst[i])) {
            inf.TekstZapisany[i] = inf.Tekst[i];
            ++written;
        } else {
            failed << n + 1;
        }
        pause(c, kTextPauseMs);
    }
    QStringList report;
    // With 4 rows written and row 2 refused, the message is two lines joined by CR LF with a
    // warning icon. With no row changed it is T(121) alone.
    if (written > 0) report << T(122) + u' ' + QString::number(written) + u' ' + T(123);
    if (!failed.isEmpty()) report << T(1261).arg(numbers(failed));
    if (report.isEmpty()) report << T(121);
    ask::inform(c.questions, report.join(kCrLf), failed.isEmpty() ? ask::Icon::Information : ask::Icon::Warning);
}

bool UstawHaslo(PrefsContext& c, const QString& current, const QString& newPassword, const QString& retyped) {
    if (newPassword != retyped) {
        ask::inform(c.questions, T(125), ask::Icon::Warning);
        return false;
    }
    if (newPassword.isEmpty()) {
        ask::inform(c.questions, T(1254), ask::Icon::Warning);
        return false;
    }
    // The checks run in this order and each stops at its own message: the new fields differ, the
    // new password is empty, the current one is not the stored password.
    if (current != c.st.Password) {
        ask::inform(c.questions, T(126), ask::Icon::Warning);
        return false;
    }
    c.commands.ChangePassword(current, newPassword, retyped);
    // ChangePassword refused (and said so) what the form cannot carry: nothing to check then.
    if (isCarriablePassword(current) && isCarriablePassword(newPassword) &&
        c.commands.ChangePasswordGetInfo(current, newPassword)) {
        // The stored credentials and the scanned display's password change only when the display
        // confirms the new password. An unconfirmed change still returns true.
        rememberCredentials(c.secrets, c.st, c.st.LEDIPStr, {c.st.UserName, newPassword});
        c.link.LedSkan.Pass = newPassword;
    }
    return true;
}
