/*
 * Builds the display's command queries and configuration-form posts, and turns their replies into
 * values. Every command goes through run(), which GETs "/ask.cgi?" plus the query and checks the
 * reply lines against the command's status word and its optional check. For commands with a retry
 * text, run() then asks the operator through the QuestionPort whether to try again. The connection
 * is read from MainState at each command, or taken from a tLedSkan for the per-display calls. The
 * free functions check passwords, MAC text and stored texts before anything is sent, so input they
 * refuse never reaches the display.
 */
#include "displaylink/core/DisplayCommands.h"

#include "base/core/Cp1250.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/ReplyLines.h"
#include "project/core/MainState.h"

#include <chrono>
#include <climits>
#include <thread>

namespace {

// Texts of our own refusals (the text table has none for them). The MAC belongs to the
// hardware manager, whose texts are English.
QString passwordRuleText() {
    return QString::fromUtf8(
        "Hasło może zawierać tylko litery A-Z i a-z, cyfry oraz znaki \"-\", \"_\" i \".\", "
        "i nie może być puste.");
}
QString textRefusedText(const QString& chars) {
    return QString::fromUtf8("Tego tekstu nie można zapisać w wyświetlaczu. Niedozwolone znaki: ") + chars;
}

const QString kUpgradeRetry =
    QString::fromUtf8("Nie potrafię przesłać komendy uaktualnienia urządzenia. Czy mam ponowić próbę ? ");

const QString kLedTypeRetry =
    QString::fromUtf8("Nie potrafię pobrać Typu wyświetlacza. Czy mam ponowić próbę ? ");

QByteArray num(int v) {
    return QByteArray::number(v);
}

QString T(int n) {
    return TTranslator::Get(n);
}

// A reply line as the operator is shown it: a garbage reply must not fill the dialog.
constexpr qsizetype kShownLine = 40;

// Why a value the display sent cannot be taken: its name, what came and what was expected.
QString badValue(int name, const QString& line, const QString& expected) {
    // The line is trimmed before the cut, so the 40 characters shown are content: a 60-character
    // value shows its first 40 characters and then "...".
    QString shown = line.trimmed();
    if (shown.size() > kShownLine) shown = shown.left(kShownLine) + QStringLiteral("...");
    return T(1433).arg(T(name), shown, expected);
}

// Exactly count whole numbers separated by blanks, each within lo..hi; nothing otherwise.
std::optional<std::array<int, 4>> numbersIn(const QString& line, int count, int lo, int hi) {
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    // The count > 4 test keeps writes inside the four-slot array. A line with more or fewer parts
    // than count is refused, so "10 0 0" fails where four numbers are wanted.
    if (parts.size() != count || count > 4) return std::nullopt;
    std::array<int, 4> out{};
    for (int i = 0; i < count; ++i) {
        const auto n = wholeNumber(parts[i]);
        if (!n || *n < lo || *n > hi) return std::nullopt;
        out[std::size_t(i)] = *n;
    }
    return out;
}

// A line that is one whole number within lo..hi, else why not (into *problem).
std::optional<int> wholeIn(const QString& line, int lo, int hi, int name, QString* problem) {
    const auto n = wholeNumber(line);
    if (n && *n >= lo && *n <= hi) return n;
    // Only the first problem is kept. The two-value reads call this twice with one problem string,
    // so when both values are bad the operator is told about the first.
    if (problem && problem->isEmpty()) *problem = badValue(name, line, T(1446).arg(lo).arg(hi));
    return std::nullopt;
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// Only ASCII ranges are compared, so accented letters and spaces are refused, as is the empty
// password.
bool isCarriablePassword(const QString& password) {
    if (password.isEmpty()) return false;
    for (QChar c : password) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'-' || c == u'_' || c == u'.';
        if (!ok) return false;
    }
    return true;
}

bool isMacText(const QString& mac) {
    if (mac.size() != 17) return false;
    for (int i = 0; i < 17; ++i) {
        // Positions 2, 5, 8, 11 and 14 (where i % 3 == 2) must be "-", and the rest must be hex
        // digits of either case; "00-1a-2B-3c-4D-5e" passes.
        const bool ok = (i % 3 == 2) ? mac[i] == u'-' : isHexDigit(mac[i]);
        if (!ok) return false;
    }
    return true;
}

QString uncarriableTextCharacters(const QString& text) {
    QString bad;
    for (QChar c : text) {
        // "|" is how a space travels, "&" would start a new parameter, "#" would end the
        // query; controls and characters outside Windows-1250 cannot be sent as they are.
        const bool refused = c == u'|' || c == u'&' || c == u'#' || c.category() == QChar::Other_Control ||
                             c.isSurrogate() || !cp1250::canEncode(QStringView(&c, 1));
        // Each refused character is listed once, in the order it first appears: "a|b|c#" gives
        // "|#".
        if (refused && !bad.contains(c)) bad += c;
    }
    return bad;
}

QString macRefusedText() {
    return QStringLiteral("The MAC address must be six hex pairs joined by \"-\" (00-1A-2B-3C-4D-5E).");
}

QString macProblem(const QString& mac) {
    if (!isMacText(mac)) return macRefusedText();
    // Upper-casing lets the all-F comparison catch lower-case input as well.
    const QString hex = QString(mac).remove(u'-').toUpper();
    if (hex == QStringLiteral("000000000000"))
        return QStringLiteral("The MAC address 00-00-00-00-00-00 belongs to no network card.");
    if (hex == QStringLiteral("FFFFFFFFFFFF"))
        return QStringLiteral("FF-FF-FF-FF-FF-FF is the broadcast address, not a network card's.");
    // The first pair is read as hex and its lowest bit is tested: "01" (1) is multicast, "02" (2)
    // is not.
    if (hex.left(2).toInt(nullptr, 16) & 1)
        return QStringLiteral(
                   "%1 is a multicast address (the lowest bit of its first byte is set): no network "
                   "card may carry it.")
            .arg(mac);
    return {};
}

bool isCredentialsRefused(const HttpResponse& r) {
    return r.ok() && r.status == 401;
}

QString credentialsRefusedText() {
    return TTranslator::Get(1207);
}

QString ledTypeUnreadText() {
    return QString::fromUtf8("Nie udało się odczytać typu wyświetlacza (liczby kolorów).");
}

std::optional<QString> addressValueProblem(const QString& key, const QString& line) {
    if (numbersIn(line, 4, 0, 255)) return std::nullopt;
    // Any key other than getmask, getgate and getdnsp, getip included, is named by text 1438.
    const int name = key == u"getmask" ? 1439 : key == u"getgate" ? 1440 : key == u"getdnsp" ? 1441 : 1438;
    return badValue(name, line, T(1447));
}

DisplayCommands::DisplayCommands(MainState& state, ask::QuestionPort& questions, CommandTimings timings)
    : state_(state), questions_(questions), timings_(std::move(timings)) {}

DisplayEndpoint DisplayCommands::connected() const {
    // The address, user and password are read from MainState at each call, so a change there
    // applies to the next command.
    return {state_.LEDIPStr, state_.UserName, state_.Password};
}

DisplayEndpoint DisplayCommands::endpointOf(const tLedSkan& d) const {
    return {d.IPs, d.User, d.Pass};
}

std::optional<HttpRequest> DisplayCommands::request(const QByteArray& target) const {
    return displayRequest(connected(), target, timings_.request);
}

void DisplayCommands::writeLog(const QStringList& lines) {
    if (log_) log_(lines);
}

QStringList DisplayCommands::fetchLines(const DisplayEndpoint& to, const QByteArray& target,
                                        HttpResponse* response) {
    auto req = displayRequest(to, target, timings_.request);
    if (!req) return {};
    req->maxReplyBody = kMaxCommandReply; // a reply of lines is a few dozen bytes
    HttpResponse r = HttpGetBinary(*req);
    // LinkTimedOut is overwritten by every fetch, so it describes only the latest exchange,
    // including the exchanges made by the password check.
    state_.LinkTimedOut = r.error == HttpError::Timeout;
    // A failed exchange yields no lines, which no status check can pass. When no request can be
    // built, the function returns before this point and *response is left untouched.
    QStringList lines = r.ok() ? splitReplyLines(r.body) : QStringList();
    if (response) *response = std::move(r);
    return lines;
}

bool DisplayCommands::askRetry(const Command& c) {
    QString text = c.retryText ? TTranslator::Get(c.retryText) : c.fixedRetryText;
    // A reply that came whole but held a value that cannot be taken says which.
    if (!lastProblem_.isEmpty()) text = lastProblem_ + QStringLiteral("\r\n") + text;
    return questions_.message({text, TTranslator::Get(132), ask::Buttons::YesNo, ask::Icon::Information}) ==
           ask::Yes;
}

bool DisplayCommands::run(const DisplayEndpoint& to, const Command& c, QStringList* lines) {
    // The query follows the fixed "/ask.cgi?" path; with nul set, the target ends in one NUL byte.
    QByteArray target = "/ask.cgi?" + c.query;
    if (c.nul) target += '\0';
    // A command with neither a text number nor a fixed text gets exactly one attempt.
    const bool retrying = c.retryText != 0 || !c.fixedRetryText.isEmpty();
    for (;;) {
        HttpResponse r;
        // The problem is cleared each round, so the retry question names only the problem of the
        // attempt just made.
        lastProblem_.clear();
        QStringList got = fetchLines(to, target, &r);
        if (replyPasses(got, c.status)) {
            const std::optional<QString> problem = c.check ? c.check(got) : std::nullopt;
            if (!problem) {
                if (lines) *lines = std::move(got);
                return true;
            }
            // A passing reply whose value cannot be taken counts as failed and falls through to
            // the credentials test and the retry question.
            lastProblem_ = *problem;
        }
        // Asking again would send the same credentials again: the operator is told why instead.
        if (isCredentialsRefused(r)) {
            // The flag is set even when the message is left to the caller, so credentialsRefused()
            // reports the refusal either way.
            credentialsRefused_ = true;
            // Commands that make one attempt stay silent here; their callers see only false and
            // credentialsRefused().
            if (retrying && !refusalToldByCaller_)
                ask::inform(questions_, credentialsRefusedText(), ask::Icon::Warning);
            return false;
        }
        if (!retrying || !askRetry(c)) return false;
    }
}

bool DisplayCommands::run(const Command& c, QStringList* lines) {
    return run(connected(), c, lines);
}

std::optional<QStringList> DisplayCommands::QueryOnce(const QByteArray& query, bool nul, QStringView status) {
    QStringList lines;
    // With retry text 0 and no fixed text, run makes one attempt and never asks.
    if (!run(Command{query, nul, status.toString(), 0, {}, {}}, &lines)) return std::nullopt;
    return lines;
}

std::optional<QStringList> DisplayCommands::QueryOnce(const QByteArray& query, bool nul, QStringView status,
                                                      const tLedSkan& display) {
    QStringList lines;
    if (!run(endpointOf(display), Command{query, nul, status.toString(), 0, {}, {}}, &lines))
        return std::nullopt;
    return lines;
}

// --- switching ---

bool DisplayCommands::LED_ON() {
    // The on commands share retry text 630, and the off commands share 631.
    return run({"ledon=0", true, QStringLiteral("OK"), 630, {}, {}});
}
bool DisplayCommands::LED_OFF() {
    return run({"ledoff=0", true, QStringLiteral("OK"), 631, {}, {}});
}
bool DisplayCommands::LED_DATA_ON() {
    return run({"leddataon=0", true, QStringLiteral("OK"), 630, {}, {}});
}
bool DisplayCommands::LED_DATA_OFF() {
    return run({"leddataoff=0", true, QStringLiteral("OK"), 631, {}, {}});
}

// --- network ---

bool DisplayCommands::GetMACFromLED(QString& mac) {
    // The preset means any failure, including a reply with bad MAC text, leaves the all-zero text.
    mac = QStringLiteral("00-00-00-00-00-00");
    QStringList lines;
    const auto validMac = [](const QStringList& l) -> std::optional<QString> {
        if (isMacText(l[1])) return std::nullopt;
        return badValue(1445, l[1], T(1450));
    };
    if (!run({"getmac=0", true, QStringLiteral("OK"), 632, {}, validMac}, &lines)) return false;
    // Taking the line is sound here because the check has already accepted it as MAC text.
    mac = lines[1];
    return true;
}

bool DisplayCommands::GoDHCP(const QString& value) {
    return run({"dhcp=" + cp1250::encode(value), true, QStringLiteral("DHCPOK"), 633, {}, {}});
}

bool DisplayCommands::GetDHCPFromLED(bool* replied) {
    QStringList lines;
    const bool passed = run({"getdhcp=0", true, QStringLiteral("OK"), 634, {}, {}}, &lines);
    // replied tells a passing reply that is not "ON" apart from a failed exchange; both return
    // false.
    if (replied) *replied = passed;
    return passed && lines[1] == u"ON";
}

bool DisplayCommands::GetUniversalIPFromLED(const QString& key, std::array<std::uint8_t, 4>& ip) {
    // The preset means a failure leaves 0.0.0.0.
    ip = {0, 0, 0, 0};
    const auto fourBytes = [&key](const QStringList& l) { return addressValueProblem(key, l[1]); };
    QStringList lines;
    if (!run({cp1250::encode(key) + "=0", true, QStringLiteral("OK"), 635, {}, fourBytes}, &lines))
        return false;
    // The check accepted this same line with the same numbersIn call, so *n holds four values in
    // 0..255.
    const auto n = numbersIn(lines[1], 4, 0, 255);
    for (std::size_t i = 0; i < 4; ++i)
        ip[i] = std::uint8_t((*n)[i]);
    return true;
}

bool DisplayCommands::GetIPFromLED(std::array<std::uint8_t, 4>& ip) {
    return GetUniversalIPFromLED(QStringLiteral("getip"), ip);
}
bool DisplayCommands::GetMaskFromLED(std::array<std::uint8_t, 4>& ip) {
    return GetUniversalIPFromLED(QStringLiteral("getmask"), ip);
}
bool DisplayCommands::GetGateFromLED(std::array<std::uint8_t, 4>& ip) {
    return GetUniversalIPFromLED(QStringLiteral("getgate"), ip);
}

bool DisplayCommands::SendEthernetNumbers(const QByteArray& target) {
    constexpr QByteArrayView prefix = "ask.cgi?";
    // run adds "/ask.cgi?" itself, so the dialog's prefix is cut: "ask.cgi?ip=1" sends the query
    // "ip=1". A target without the prefix is refused before anything is sent.
    if (!target.startsWith(prefix)) return false;
    return run({target.mid(prefix.size()), true, QStringLiteral("ETHOK"), 692, {}, {}});
}

// --- type, hours, brightness ---

bool DisplayCommands::GetLEDType(std::uint8_t& type) {
    type = 0;
    int value = 0;
    const auto known = [&value](const QStringList& l) {
        // value is captured so the accepted number need not be parsed again after run.
        value = wholeNumber(l[1]).value_or(0);
        // Refused without words: the question itself names the colour depth.
        return value >= 0 && value <= 2 ? std::nullopt : std::optional<QString>(QString());
    };
    // An empty problem still fails the reply, but askRetry adds nothing before the fixed question
    // because it prepends only non-empty problems.
    Command c{"getledtype=0", true, QStringLiteral("OK"), 0, kLedTypeRetry, known};
    if (!run(c)) return false;
    type = std::uint8_t(value);
    return true;
}

bool DisplayCommands::GetTimeWork(int& onHour, int& offHour) {
    onHour = 6;
    offHour = 22;
    QStringList lines;
    const auto hours = [](const QStringList& l) -> std::optional<QString> {
        QString problem;
        // Both calls share one problem string, which wholeIn fills only while it is empty, so the
        // first bad hour is the one named.
        wholeIn(l[1], 0, 23, 1434, &problem);
        wholeIn(l[2], 0, 23, 1435, &problem);
        if (problem.isEmpty()) return std::nullopt;
        return problem;
    };
    if (!run({"gettim=0", true, QStringLiteral("OK"), 636, {}, hours}, &lines)) return false;
    // The check proved both lines are whole numbers in 0..23, so the dereferences hold.
    onHour = *wholeNumber(lines[1]);
    offHour = *wholeNumber(lines[2]);
    return true;
}

bool DisplayCommands::SetTimeWorkON(int hour) {
    return run({"settimon=" + num(hour), true, QStringLiteral("OK"), 637, {}, {}});
}
bool DisplayCommands::SetTimeWorkOFF(int hour) {
    return run({"settimoff=" + num(hour), true, QStringLiteral("OK"), 638, {}, {}});
}

bool DisplayCommands::GetLight(int& minPercent, int& maxPercent) {
    minPercent = 10;
    maxPercent = 100;
    QStringList lines;
    const auto percents = [](const QStringList& l) -> std::optional<QString> {
        QString problem;
        wholeIn(l[1], 1, 100, 1436, &problem);
        wholeIn(l[2], 1, 100, 1437, &problem);
        if (problem.isEmpty()) return std::nullopt;
        return problem;
    };
    // This follows the same pattern as GetTimeWork with percents in 1..100; the values 10 and 100
    // survive a failure.
    if (!run({"getlight=0", true, QStringLiteral("OK"), 641, {}, percents}, &lines)) return false;
    minPercent = *wholeNumber(lines[1]);
    maxPercent = *wholeNumber(lines[2]);
    return true;
}

bool DisplayCommands::SetLightMin(int percent) {
    return run({"setlightmin=" + num(percent), true, QStringLiteral("OK"), 639, {}, {}});
}
bool DisplayCommands::SetLightMax(int percent) {
    return run({"setlightmax=" + num(percent), true, QStringLiteral("OK"), 640, {}, {}});
}

// --- clock ---

bool DisplayCommands::SendLED_SetTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
    // Three parameters travel in one query joined by "&", and one retry text covers the whole
    // setting.
    return run({"hours=" + num(hour) + "&mins=" + num(minute) + "&secs=" + num(second),
                true,
                QStringLiteral("OK"),
                693,
                {},
                {}});
}

bool DisplayCommands::SendLED_SetDate(int year, std::uint8_t month, std::uint8_t day, std::uint8_t weekday) {
    return run(
        {"years=" + num(year) + "&months=" + num(month) + "&days=" + num(day) + "&dweek=" + num(weekday),
         true,
         QStringLiteral("OK"),
         694,
         {},
         {}});
}

std::optional<QDateTime> DisplayCommands::SendLED_GetTimeDate() {
    QStringList lines;
    QDateTime t;
    const auto clock = [&t](const QStringList& l) -> std::optional<QString> {
        // numbersIn bounds each number only by 1..9999, so QDate decides the rest: a month of 13
        // passes here and is refused by isValid.
        const auto d = numbersIn(l[1], 3, 1, 9999);
        const QDate date = d ? QDate((*d)[0], (*d)[1], (*d)[2]) : QDate();
        if (!date.isValid()) return badValue(1442, l[1], T(1448));
        // Hours up to 59 pass numbersIn, and QTime refuses an hour of 30 as invalid.
        const auto h = numbersIn(l[2], 3, 0, 59);
        const QTime time = h ? QTime((*h)[0], (*h)[1], (*h)[2]) : QTime();
        if (!time.isValid()) return badValue(1443, l[2], T(1449));
        // t is written only when both lines are accepted, and run returns true only then, so the
        // returned value is the checked one.
        t = QDateTime(date, time);
        return std::nullopt;
    };
    // With retry text 0 and no fixed text, a failed clock read is not asked about.
    if (!run({"timedate=0", false, QStringLiteral("OK"), 0, {}, clock}, &lines)) return std::nullopt;
    return t;
}

bool DisplayCommands::SendLED_GetWancki(int& correction) {
    QStringList lines;
    const auto whole = [](const QStringList& l) -> std::optional<QString> {
        if (wholeNumber(l[1])) return std::nullopt;
        // Any int is accepted, so the expected range shown is the full int range.
        return badValue(1444, l[1], T(1446).arg(INT_MIN).arg(INT_MAX));
    };
    if (!run({"getwancki=0", false, QStringLiteral("OK"), 0, {}, whole}, &lines)) return false;
    correction = *wholeNumber(lines[1]);
    return true;
}

bool DisplayCommands::SendLED_SetWancki(int correction) {
    return run({"setwancki=" + num(correction), true, QStringLiteral("OK"), 0, {}, {}});
}

// --- status ---

bool DisplayCommands::SendLED_GetStatus(QString& program, QString& position) {
    QStringList lines;
    if (!run({"status=0", false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return false;
    program = lines[1];
    position = lines[2];
    return true;
}

bool DisplayCommands::SendLED_GetTempLight(QString& temperature, QString& light) {
    QStringList lines;
    if (!run({"gettemplight=0", false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return false;
    temperature = lines[1];
    light = lines[2];
    return true;
}

bool DisplayCommands::SendLED_SetHostName(const QString& name) {
    // Every character must be one of znaki, which is plain ASCII, so toLatin1 below carries the
    // name unchanged; an empty name is refused too.
    const QString allowed = QString::fromLatin1(znaki);
    const bool valid = !name.isEmpty() &&
                       std::all_of(name.begin(), name.end(), [&](QChar c) { return allowed.contains(c); });
    if (!valid) {
        // The refusal lists the allowed characters after text 702.
        ask::inform(questions_, TTranslator::Get(702) + QStringLiteral("\r\n") + allowed, ask::Icon::Warning);
        return false;
    }
    if (!run({"sethostname=" + name.toLatin1(), false, QStringLiteral("OK"), 695, {}, {}})) return false;
    // Text 696 is shown only after the display answers OK.
    ask::inform(questions_, TTranslator::Get(696), ask::Icon::Information);
    return true;
}

// --- stored texts ---

std::optional<QString> DisplayCommands::GetEpromText(int number) {
    // As for every other command, a reply counts only with its status line: an "ERROR" reply
    // carries no stored text, whatever its second line says.
    QStringList lines;
    if (!run({"texta=" + num(number), false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return std::nullopt;
    // Spaces travel as "|" and a "|" can never be written, so every "|" that comes back is a
    // space (some controllers keep the text as it came).
    return lines[1].replace(u'|', u' ');
}

bool DisplayCommands::PutEpromText(int number, const QString& text) {
    // The check runs before the space conversion. Because "|" itself is refused, every "|" sent
    // stands for a space, and GetEpromText can turn them back.
    const QString bad = uncarriableTextCharacters(text);
    if (!bad.isEmpty()) {
        ask::inform(questions_, textRefusedText(bad), ask::Icon::Warning);
        return false;
    }
    QString carried = text;
    // "A B" is sent as "A|B".
    carried.replace(u' ', u'|');
    // This makes one attempt with no retry question. The text is encoded as Windows-1250, which
    // the check above confirmed it fits.
    return run({"textnr=" + num(number) + "&texts=" + cp1250::encode(carried),
                false,
                QStringLiteral("OK"),
                0,
                {},
                {}});
}

// --- configuration form ---

void DisplayCommands::postForm(const DisplayEndpoint& to, const QByteArray& body) {
    // The form's answer is not read: whether a change worked is asked separately.
    if (const auto req = displayRequest(to, QByteArray("/config.cgi", 12), timings_.request))
        HttpPostURL(*req, body + '\0', timings_.formPostReadMs);
}

void DisplayCommands::GoRestartLED() {
    // Nothing is returned: a restart's outcome is not checked here.
    postForm(connected(), "pg=configpass&restart=0");
}

bool DisplayCommands::GoUpgrade() {
    // The fixed retry text takes the place of a table text, so retryText stays 0.
    return run({"GoUpgrade=0", true, QStringLiteral("OK"), 0, kUpgradeRetry, {}});
}

bool DisplayCommands::ChangePassword(const QString& current, const QString& newPassword,
                                     const QString& retyped) {
    // All three passwords must pass, so nothing is posted when even the retyped copy holds a
    // refused character.
    if (!isCarriablePassword(current) || !isCarriablePassword(newPassword) || !isCarriablePassword(retyped)) {
        ask::inform(questions_, TTranslator::Get(646) + QStringLiteral("\r\n") + passwordRuleText(),
                    ask::Icon::Warning);
        return false;
    }
    DisplayEndpoint to = connected();
    // The form is authenticated with the password the operator typed as current, not with the
    // stored one.
    to.password = current;
    postForm(to, "pg=configpass&psd=" + current.toLatin1() + "&pw1=" + newPassword.toLatin1() +
                     "&pw2=" + retyped.toLatin1());
    // The result is always false; ChangePasswordGetInfo is the call that reports the outcome.
    return false;
}

bool DisplayCommands::ChangePasswordGetInfo(const QString& current, const QString& newPassword) {
    // ChangePassword refused such a password and posted nothing: there is nothing to check.
    if (!isCarriablePassword(newPassword)) return false;
    // The reply must have exactly four lines with the fourth "PASSOK". Any other reply, an empty
    // one included, means the password was not taken.
    const auto passOk = [](const QStringList& l) { return l.size() == 4 && l[3] == u"PASSOK"; };
    // The length 18 keeps the literal's terminating NUL, so the target ends in one NUL byte like
    // the nul commands.
    const QByteArray target("/ask.cgi?repeat=0", 18);
    const auto accepts = [&](const QString& password) {
        DisplayEndpoint to = connected();
        to.password = password;
        const QStringList lines = fetchLines(to, target);
        // Each check's lines replace the log's content, so the log shows the last check made.
        writeLog(lines);
        return passOk(lines);
    };
    const auto takeNew = [&] {
        ask::inform(questions_, TTranslator::Get(644), ask::Icon::Information);
        // The new password becomes the connection's password only once the display has accepted
        // it.
        state_.Password = newPassword;
        return true;
    };
    const auto pause = [this](int ms) {
        // An injected pause lets tests run without waiting; the plain sleep is used otherwise.
        if (timings_.pause)
            timings_.pause(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    // A controller may take the new password a while after the form: it is tried in rounds
    // for as long as one exchange may last, asking between rounds while the old one still
    // works (the change may also have been refused).
    const int tries = std::max(1, timings_.passwordCheckTries);
    const int pauseMs = std::max(0, timings_.passwordCheckPauseMs);
    const auto started = std::chrono::steady_clock::now();
    qint64 paused = 0;
    const auto timeLeft = [&] {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
        // The larger of real time and summed pauses is compared, so an injected pause that takes
        // no time still uses up the budget. With 5 tries and 500 ms, each round adds 2000 ms.
        return std::max<qint64>(real, paused) < timings_.request.totalMs;
    };
    for (;;) {
        for (int i = 0; i < tries; ++i) {
            if (accepts(newPassword)) return takeNew();
            // There is no pause after the last try of a round, so the current password is checked
            // at once.
            if (i + 1 < tries) {
                pause(pauseMs);
                paused += pauseMs;
            }
        }
        // When the old password no longer works, the loop ends so the new one is tried once more.
        if (!accepts(current)) break;
        // If the time is used up or the operator declines, the change is reported as not made
        // (text 645).
        if (!timeLeft() ||
            !ask::yesNo(questions_, TTranslator::Get(1453), TTranslator::Get(132), ask::Icon::Question)) {
            ask::inform(questions_, TTranslator::Get(645), ask::Icon::Information);
            return false;
        }
    }
    // Neither password works: the change may have landed between the two checks.
    if (accepts(newPassword)) return takeNew();
    // Which one the display wants is not known: the connection ends rather than go on with
    // a password that may be the old one.
    state_.LEDOnline = false;
    ask::inform(questions_, TTranslator::Get(646) + QStringLiteral("\r\n") + TTranslator::Get(1452),
                ask::Icon::Warning);
    return false;
}

// --- commands at a given display ---

bool DisplayCommands::getData(const QByteArray& command, QStringView status, const tLedSkan& display,
                              tLedAnswer& answer) {
    answer = {};
    // Only setmac commands are checked here; 7 is the length of "setmac=", so mid(7) is the
    // address text.
    if (command.startsWith("setmac=")) {
        if (const QString problem = macProblem(QString::fromLatin1(command.mid(7))); !problem.isEmpty()) {
            ask::inform(questions_, problem, ask::Icon::Warning);
            return false;
        }
    }
    QStringList lines;
    // Both callers share retry text 745 and differ only in the status word.
    if (!run(endpointOf(display), {command, true, status.toString(), 745, {}, {}}, &lines)) return false;
    // The four reply lines are copied as they came; answer stays empty on failure because it was
    // cleared first.
    answer = {lines[0], lines[1], lines[2], lines[3]};
    return true;
}

bool DisplayCommands::LEDGetData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer) {
    return getData(command, u"OK", display, answer);
}

bool DisplayCommands::LEDGetMACData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer) {
    // A MAC change is answered with "MACOK" instead of "OK".
    return getData(command, u"MACOK", display, answer);
}
