// The command queries and form posts the program sends to a display controller.
//
// A command is a GET of "/ask.cgi?" and its query (often followed by one NUL), answered by
// text lines whose fourth is a status word. Most commands ask whether to retry when the
// reply fails that rule and repeat for as long as the operator says Yes; the status reads,
// clock reads, stored texts and form posts try once. The commands keep no state between
// calls: each builds its own request and reads its own reply.
//
// They read the connection from MainState (LEDIPStr, UserName, Password); LEDGetData and
// LEDGetMACData address the tLedSkan they are given (its address, user and password).
// Nothing here logs or shows an address with credentials, an Authorization header or a
// password.
#pragma once

#include "displaylink/core/HttpClient.h"
#include "displaylink/core/HttpRoutines.h"
#include "displaylink/core/LedSkan.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct MainState;
namespace ask {
class QuestionPort;
}

// The characters a host name may hold, in the order the rename dialog lists them.
inline constexpr char znaki[] = "_0123456789-QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";

// A display password the configuration form carries unchanged: ASCII letters, digits, "-_.",
// not empty.
bool isCarriablePassword(const QString& password);

// Six hex pairs joined by "-" ("00-1A-2B-3C-4D-5E").
bool isMacText(const QString& mac);

// The characters of text that a stored text cannot carry (empty when it can be sent).
QString uncarriableTextCharacters(const QString& text);

// A reply that refuses the web user and password (HTTP 401), and what the operator is told
// then: the retry question would only send them again.
bool isCredentialsRefused(const HttpResponse& r);
QString credentialsRefusedText();

// Our own text (the text table has none) for a display whose colour depth cannot be read.
QString ledTypeUnreadText();

// The hardware manager's (English) refusal of a MAC address that is not six hex pairs.
QString macRefusedText();

// Why a display may not be given mac (the hardware manager's English text), or empty when a
// network card may carry it: six hex pairs, not all zeros, not the broadcast address and not
// a multicast one (the lowest bit of the first byte set). A display restarted with such an
// address drops off the network.
QString macProblem(const QString& mac);

struct CommandTimings {
    HttpTimeouts request;     // every command query and fetch
    int formPostReadMs = 100; // the "/config.cgi" posts do not wait for their answer
    // After a password change the controller may need a moment before it takes the new
    // password: the check tries it in rounds of this many tries, pausing between tries, for
    // as long as request.totalMs allows.
    int passwordCheckTries = 5;
    int passwordCheckPauseMs = 500;
    std::function<void(int ms)> pause; // empty: sleep

    static CommandTimings production() { return {}; }
};

class DisplayCommands {
public:
    DisplayCommands(MainState& state, ask::QuestionPort& questions,
                    CommandTimings timings = CommandTimings::production());

    // The hidden log that some commands write their reply lines into (replacing its content).
    void setLogSink(std::function<void(const QStringList&)> sink) { log_ = std::move(sink); }

    // Why the last command's reply was refused although it came whole with its status: the
    // value that could not be taken, as the operator is told it. Empty otherwise.
    const QString& lastProblem() const { return lastProblem_; }
    // A refused user and password (HTTP 401) is told at once, unless the caller tells it
    // itself in the message that follows; credentialsRefused() then says it happened.
    void setRefusalToldByCaller(bool byCaller) { refusalToldByCaller_ = byCaller; }
    bool credentialsRefused() const { return credentialsRefused_; }

    bool LED_ON();
    bool LED_OFF();
    bool LED_DATA_ON();
    bool LED_DATA_OFF();

    bool GetMACFromLED(QString& mac); // "00-00-00-00-00-00" unless a reply passed
    bool GoDHCP(const QString& value);
    // True when the reply passed and says "ON"; *replied tells a passing "OFF" from a failure.
    bool GetDHCPFromLED(bool* replied = nullptr);

    // Four address bytes from "getip", "getmask", "getgate" or "getdnsp"; 0 unless a reply
    // passed with exactly four whole numbers in 0..255.
    bool GetUniversalIPFromLED(const QString& key, std::array<std::uint8_t, 4>& ip);
    bool GetIPFromLED(std::array<std::uint8_t, 4>& ip);
    bool GetMaskFromLED(std::array<std::uint8_t, 4>& ip);
    bool GetGateFromLED(std::array<std::uint8_t, 4>& ip);

    // The colour depth; fails (type 0) on no reply or a value outside 0..2.
    bool GetLEDType(std::uint8_t& type);

    // The reads of the settings dialog take a reply only when each value is a whole number in
    // its range (hours 0..23, percents 1..100); otherwise they ask to retry, naming the value.
    bool GetTimeWork(int& onHour, int& offHour); // 6 and 22 unless a reply passed
    bool SetTimeWorkON(int hour);
    bool SetTimeWorkOFF(int hour);
    bool GetLight(int& minPercent, int& maxPercent); // 10 and 100 unless a reply passed
    bool SetLightMin(int percent);
    bool SetLightMax(int percent);

    // target: "ask.cgi?" and the query, as the settings dialog builds it.
    bool SendEthernetNumbers(const QByteArray& target);

    bool SendLED_SetTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second);
    bool SendLED_SetDate(int year, std::uint8_t month, std::uint8_t day, std::uint8_t weekday);

    // The display's clock; nothing when the read failed or named no valid date and time
    // (three whole numbers on each line; lastProblem says which). The caller decides what to
    // show instead.
    std::optional<QDateTime> SendLED_GetTimeDate();

    bool SendLED_GetWancki(int& correction); // false when line 2 is not a whole number
    bool SendLED_SetWancki(int correction);
    bool SendLED_GetStatus(QString& program, QString& position);
    bool SendLED_GetTempLight(QString& temperature, QString& light);

    // Refuses (with a message) a name with characters outside znaki; success shows text 696.
    bool SendLED_SetHostName(const QString& name);

    // Line 2 of the reply with every "|" read as the space it stands for; nothing unless the
    // reply passes (four lines, the fourth "OK").
    std::optional<QString> GetEpromText(int number);

    // Spaces travel as "|"; a text with characters that cannot travel is refused with a message.
    bool PutEpromText(int number, const QString& text);

    void GoRestartLED();

    // Tells the display to flash the image uploaded as "rivudare.bin", asking to retry.
    bool GoUpgrade();

    // Posts the change (always false: only ChangePasswordGetInfo can tell whether it worked).
    // Passwords outside isCarriablePassword are refused with a message and nothing is posted.
    bool ChangePassword(const QString& current, const QString& newPassword, const QString& retyped);

    // Checks the change: the new password is tried a few times, then the current one; while
    // the current one still works the operator is asked whether to go on checking. Shows text
    // 644 (and takes the new password) or 645. When neither works, which one the display wants
    // is not known: the connection ends (LEDOnline false) with text 646 and why.
    bool ChangePasswordGetInfo(const QString& current, const QString& newPassword);

    bool LEDGetData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer);
    bool LEDGetMACData(const QByteArray& command, const tLedSkan& display, tLedAnswer& answer);

    // One attempt of a command query at the connected display: the reply lines when they
    // pass for status, else nothing. For the reads that run without a question.
    std::optional<QStringList> QueryOnce(const QByteArray& query, bool nul, QStringView status);
    // The same at the display given.
    std::optional<QStringList> QueryOnce(const QByteArray& query, bool nul, QStringView status,
                                         const tLedSkan& display);

    // A GET of target at the connected display (the listing, the files).
    std::optional<HttpRequest> request(const QByteArray& target) const;

private:
    struct Command {
        QByteArray query;
        bool nul = true;
        QString status = QStringLiteral("OK");
        int retryText = 0; // text of the retry question; 0 with no fixed text: one attempt
        QString fixedRetryText;
        // Further checks of a passing reply: a problem (the operator's text, possibly empty)
        // makes it count as failed; nothing when the reply's values can be taken.
        std::function<std::optional<QString>(const QStringList&)> check;
    };

    bool run(const DisplayEndpoint& to, const Command& c, QStringList* lines = nullptr);
    bool run(const Command& c, QStringList* lines = nullptr);
    QStringList fetchLines(const DisplayEndpoint& to, const QByteArray& target,
                           HttpResponse* response = nullptr);
    DisplayEndpoint connected() const;
    DisplayEndpoint endpointOf(const tLedSkan& d) const;
    bool askRetry(const Command& c);
    void writeLog(const QStringList& lines);
    void postForm(const DisplayEndpoint& to, const QByteArray& body);
    bool getData(const QByteArray& command, QStringView status, const tLedSkan& display, tLedAnswer& answer);

    MainState& state_;
    ask::QuestionPort& questions_;
    CommandTimings timings_;
    std::function<void(const QStringList&)> log_;
    QString lastProblem_;
    bool refusalToldByCaller_ = false;
    bool credentialsRefused_ = false;
};
