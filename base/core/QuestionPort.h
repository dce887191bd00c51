// Every question the program asks the operator goes through QuestionPort.
//
// The application answers with real dialogs; tests answer with a script and read back what was
// asked. Handlers never open a message box or a file dialog of their own.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ask {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Error, Question };

// Reply values are the platform's dialog results, so task dialogs can mix them with their own ids.
enum Reply : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Close = 8 };

struct Message {
    QString text;
    QString caption; // empty: the application's title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

// A task dialog: custom buttons carry ids from 100, radio buttons ids from 200.
struct Choice {
    int id = 0;
    QString caption;
};

enum CommonButton : unsigned { cbOk = 1, cbYes = 2, cbNo = 4, cbCancel = 8, cbRetry = 16, cbClose = 32 };

struct TaskDialog {
    QString name; // which of the program's dialogs this is ("dialogEXIT"); never shown
    QString title;
    QString instruction;
    QString content;
    QString footer;
    QString expandedText;
    QString expandButtonCaption;
    QString verificationText;
    bool verificationChecked = false;
    bool withInput = false; // an input line under the instruction, preset with inputText
    QString inputText;
    Icon icon = Icon::None;
    std::vector<Choice> buttons;
    std::vector<Choice> radios;
    unsigned commonButtons = 0;
    int defaultButton = 0;
    int defaultRadio = 0;
};

struct TaskResult {
    int button = Cancel; // a custom id, or a Reply when a common button or the close box ended it
    int radio = 0;       // the checked radio id, 0 when the dialog has none
    bool verification = false;
    QString input; // what the input line held when the dialog ended
};

struct InputLine {
    QString caption;
    QString prompt;
    QString text;
    bool password = false; // echo hidden; the answer is never logged
};

struct FileDialog {
    enum Kind { Open, Save } kind = Open;
    QString caption;
    QString fileName;
    QString directory;
    QString filter; // Qt form: "Projects (*.led);;All files (*)"
    QString defaultSuffix;
};

class QuestionPort {
public:
    virtual ~QuestionPort() = default;
    virtual int message(const Message& m) = 0;          // a Reply
    virtual TaskResult task(const TaskDialog& d) = 0;
    virtual std::optional<QString> input(const InputLine& q) = 0; // nullopt: cancelled
    virtual std::optional<QString> file(const FileDialog& q) = 0;  // nullopt: cancelled
};

// The port the windows use; the application installs its dialogs at start, tests their script.
QuestionPort& port();
void setPort(QuestionPort* p);

// The caption of a message or task dialog that names none ("Pelorit RGB").
QString applicationTitle();
void setApplicationTitle(const QString& title);

// The usual shapes.
void inform(QuestionPort& q, const QString& text, Icon icon = Icon::None);
bool yesNo(QuestionPort& q, const QString& text, const QString& caption, Icon icon = Icon::Question);

} // namespace ask
