#include "displaylink/core/DisplayCommands.h"

#include "base/core/Cp1250.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/ReplyLines.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainState.h"

#include <chrono>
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

// Up to count numbers of "DT=" + text, read by the script decoder's number reader.
std::array<std::int32_t, 6> readNumbers(const QString& text, int count) {
    TDecodeCommand reader;
    reader.getInt(QString(QStringLiteral("DT=") + text), count);
    std::array<std::int32_t, 6> out{};
    for (int i = 0; i < count && i < int(out.size()); ++i)
        out[std::size_t(i)] = reader.getIntArray(i + 1);
    return out;
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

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
        if (refused && !bad.contains(c)) bad += c;
    }
    return bad;
}

QString macRefusedText() {
    return QStringLiteral("The MAC address must be six hex pairs joined by \"-\" (00-1A-2B-3C-4D-5E).");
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

DisplayCommands::DisplayCommands(MainState& state, ask::QuestionPort& questions, CommandTimings timings)
    : state_(state), questions_(questions), timings_(std::move(timings)) {}

DisplayEndpoint DisplayCommands::connected() const {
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
    state_.LinkTimedOut = r.error == HttpError::Timeout;
    QStringList lines = r.ok() ? splitReplyLines(r.body) : QStringList();
    if (response) *response = std::move(r);
    return lines;
}

bool DisplayCommands::askRetry(const Command& c) {
    const QString text = c.retryText ? TTranslator::Get(c.retryText) : c.fixedRetryText;
    return questions_.message({text, TTranslator::Get(132), ask::Buttons::YesNo, ask::Icon::Information}) ==
           ask::Yes;
}

bool DisplayCommands::run(const DisplayEndpoint& to, const Command& c, QStringList* lines) {
    QByteArray target = "/ask.cgi?" + c.query;
    if (c.nul) target += '\0';
    const bool retrying = c.retryText != 0 || !c.fixedRetryText.isEmpty();
    for (;;) {
        HttpResponse r;
        QStringList got = fetchLines(to, target, &r);
        if (replyPasses(got, c.status) && (!c.accept || c.accept(got))) {
            if (lines) *lines = std::move(got);
            return true;
        }
        // Asking again would send the same credentials again: the operator is told why instead.
        if (isCredentialsRefused(r)) {
            credentialsRefused_ = true;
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
    mac = QStringLiteral("00-00-00-00-00-00");
    QStringList lines;
    const auto validMac = [](const QStringList& l) { return isMacText(l[1]); };
    if (!run({"getmac=0", true, QStringLiteral("OK"), 632, {}, validMac}, &lines)) return false;
    mac = lines[1];
    return true;
}

bool DisplayCommands::GoDHCP(const QString& value) {
    return run({"dhcp=" + cp1250::encode(value), true, QStringLiteral("DHCPOK"), 633, {}, {}});
}

bool DisplayCommands::GetDHCPFromLED(bool* replied) {
    QStringList lines;
    const bool passed = run({"getdhcp=0", true, QStringLiteral("OK"), 634, {}, {}}, &lines);
    if (replied) *replied = passed;
    return passed && lines[1] == u"ON";
}

bool DisplayCommands::GetUniversalIPFromLED(const QString& key, std::array<std::uint8_t, 4>& ip) {
    ip = {0, 0, 0, 0};
    std::array<std::int32_t, 6> n{};
    const auto inRange = [&n](const QStringList& l) {
        n = readNumbers(l[1], 4);
        for (int i = 0; i < 4; ++i)
            if (n[std::size_t(i)] < 0 || n[std::size_t(i)] > 255) return false;
        return true;
    };
    if (!run({cp1250::encode(key) + "=0", true, QStringLiteral("OK"), 635, {}, inRange})) return false;
    for (std::size_t i = 0; i < 4; ++i)
        ip[i] = std::uint8_t(n[i]);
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
    if (!target.startsWith(prefix)) return false;
    return run({target.mid(prefix.size()), true, QStringLiteral("ETHOK"), 692, {}, {}});
}

// --- type, hours, brightness ---

bool DisplayCommands::GetLEDType(std::uint8_t& type) {
    type = 0;
    int value = 0;
    const auto known = [&value](const QStringList& l) {
        value = wholeNumber(l[1]).value_or(0);
        return value >= 0 && value <= 2;
    };
    Command c{"getledtype=0", true, QStringLiteral("OK"), 0, kLedTypeRetry, known};
    if (!run(c)) return false;
    type = std::uint8_t(value);
    return true;
}

bool DisplayCommands::GetTimeWork(int& onHour, int& offHour) {
    onHour = 6;
    offHour = 22;
    QStringList lines;
    if (!run({"gettim=0", true, QStringLiteral("OK"), 636, {}, {}}, &lines)) return false;
    onHour = wholeNumber(lines[1]).value_or(6);
    offHour = wholeNumber(lines[2]).value_or(22);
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
    if (!run({"getlight=0", true, QStringLiteral("OK"), 641, {}, {}}, &lines)) return false;
    minPercent = wholeNumber(lines[1]).value_or(10);
    maxPercent = wholeNumber(lines[2]).value_or(100);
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
    if (!run({"timedate=0", false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return std::nullopt;
    const auto n = readNumbers(lines[1] + u' ' + lines[2], 6);
    if (n[0] < 1 || n[0] > 9999) return std::nullopt;
    const QDate date(n[0], n[1], n[2]);
    const QTime time(n[3], n[4], n[5]);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

bool DisplayCommands::SendLED_GetWancki(int& correction) {
    QStringList lines;
    if (!run({"getwancki=0", false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return false;
    const auto v = wholeNumber(lines[1]);
    if (!v) return false;
    correction = *v;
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
    const QString allowed = QString::fromLatin1(znaki);
    const bool valid = !name.isEmpty() &&
                       std::all_of(name.begin(), name.end(), [&](QChar c) { return allowed.contains(c); });
    if (!valid) {
        ask::inform(questions_, TTranslator::Get(702) + QStringLiteral("\r\n") + allowed, ask::Icon::Warning);
        return false;
    }
    if (!run({"sethostname=" + name.toLatin1(), false, QStringLiteral("OK"), 695, {}, {}})) return false;
    ask::inform(questions_, TTranslator::Get(696), ask::Icon::Information);
    return true;
}

// --- stored texts ---

std::optional<QString> DisplayCommands::GetEpromText(int number) {
    // As for every other command, a reply counts only with its status line: an "ERROR" reply
    // carries no stored text, whatever its second line says.
    QStringList lines;
    if (!run({"texta=" + num(number), false, QStringLiteral("OK"), 0, {}, {}}, &lines)) return std::nullopt;
    return lines[1];
}

bool DisplayCommands::PutEpromText(int number, const QString& text) {
    const QString bad = uncarriableTextCharacters(text);
    if (!bad.isEmpty()) {
        ask::inform(questions_, textRefusedText(bad), ask::Icon::Warning);
        return false;
    }
    QString carried = text;
    carried.replace(u' ', u'|');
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
    postForm(connected(), "pg=configpass&restart=0");
}

bool DisplayCommands::GoUpgrade() {
    return run({"GoUpgrade=0", true, QStringLiteral("OK"), 0, kUpgradeRetry, {}});
}

bool DisplayCommands::ChangePassword(const QString& current, const QString& newPassword,
                                     const QString& retyped) {
    if (!isCarriablePassword(current) || !isCarriablePassword(newPassword) || !isCarriablePassword(retyped)) {
        ask::inform(questions_, TTranslator::Get(646) + QStringLiteral("\r\n") + passwordRuleText(),
                    ask::Icon::Warning);
        return false;
    }
    DisplayEndpoint to = connected();
    to.password = current;
    postForm(to, "pg=configpass&psd=" + current.toLatin1() + "&pw1=" + newPassword.toLatin1() +
                     "&pw2=" + retyped.toLatin1());
    return false;
}

bool DisplayCommands::ChangePasswordGetInfo(const QString& current, const QString& newPassword) {
    // ChangePassword refused such a password and posted nothing: there is nothing to check.
    if (!isCarriablePassword(newPassword)) return false;
    const auto passOk = [](const QStringList& l) { return l.size() == 4 && l[3] == u"PASSOK"; };
    const QByteArray target("/ask.cgi?repeat=0", 18);
    DisplayEndpoint to = connected();
    to.password = newPassword;
    const int tries = std::max(1, timings_.passwordCheckTries);
    for (int i = 0; i < tries; ++i) {
        const QStringList lines = fetchLines(to, target);
        writeLog(lines);
        if (passOk(lines)) {
            ask::inform(questions_, TTranslator::Get(644), ask::Icon::Information);
            state_.Password = newPassword;
            return true;
        }
        if (i + 1 < tries) {
            if (timings_.pause)
                timings_.pause(timings_.passwordCheckPauseMs);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(timings_.passwordCheckPauseMs));
        }
    }
    to.password = current;
    const QStringList lines = fetchLines(to, target);
    writeLog(lines);
    ask::inform(questions_, TTranslator::Get(passOk(lines) ? 645 : 646), ask::Icon::Information);
    return false;
}

// --- commands at a given display ---

bool DisplayCommands::getData(const QByteArray& command, QStringView status, const tLedSkan& display,
                              tLedAnswer& answer) {
    answer = {};
    if (command.startsWith("setmac=") && !isMacText(QString::fromLatin1(command.mid(7)))) {
        ask::inform(questions_, macRefusedText(), ask::Icon::Warning);
        return false;
    }
    QStringList lines;
    if (!run(endpointOf(display), {command, true, status.toString(), 745, {}, {}}, &lines)) return false;
    answer = {lines[0], lines[1], lines[2], lines[3]};
    return true;
}

bool DisplayCommands::LEDGetData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer) {
    return getData(command, u"OK", display, answer);
}

bool DisplayCommands::LEDGetMACData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer) {
    return getData(command, u"MACOK", display, answer);
}
