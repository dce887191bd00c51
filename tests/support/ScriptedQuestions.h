// Answers the program's questions from a script and records what was asked.
//
//   ScriptedQuestions q;
//   q.answerMessage(ask::Yes);
//   runSomething(q);
//   EXPECT_EQ(q.asked().at(0).text, "...");
//
// A question with no answer left fails the test and is answered Cancel / No / nothing.
#pragma once

#include "base/core/QuestionPort.h"

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class ScriptedQuestions final : public ask::QuestionPort {
public:
    enum class Kind { Message, Task, Input, File };

    struct Asked {
        Kind kind;
        QString text;    // message text, task instruction, input prompt, file caption
        QString caption; // message caption, task title, input caption
        ask::Message message;
        ask::TaskDialog task;
        ask::InputLine input;
        ask::FileDialog file;
    };

    void answerMessage(int reply) { answers_.push_back(reply); }
    void answerTask(ask::TaskResult r) { answers_.push_back(r); }
    void answerTask(int button, int radio = 0) { answers_.push_back(ask::TaskResult{button, radio, false, {}}); }
    // Also answers a task dialog with an input line: a text with its default button, nothing
    // with Cancel.
    void answerInput(std::optional<QString> text) { answers_.push_back(InputAnswer{std::move(text)}); }
    void answerFile(std::optional<QString> path) { answers_.push_back(FileAnswer{std::move(path)}); }
    // Answers every further message with reply (after the scripted ones).
    void answerAllMessages(int reply) { defaultMessage_ = reply; }

    // Runs as each question comes, before it is answered: what stands on the screen then.
    std::function<void(const Asked&)> onAsked;

    const std::vector<Asked>& asked() const { return asked_; }
    std::size_t pending() const { return answers_.size(); }
    void clear() {
        asked_.clear();
        answers_.clear();
    }

    int message(const ask::Message& m) override;
    ask::TaskResult task(const ask::TaskDialog& d) override;
    std::optional<QString> input(const ask::InputLine& q) override;
    std::optional<QString> file(const ask::FileDialog& q) override;

private:
    struct InputAnswer {
        std::optional<QString> text;
    };
    struct FileAnswer {
        std::optional<QString> path;
    };
    using Answer = std::variant<int, ask::TaskResult, InputAnswer, FileAnswer>;

    template <class T> std::optional<T> next(const char* what);
    void record(Asked a);

    std::deque<Answer> answers_;
    std::vector<Asked> asked_;
    std::optional<int> defaultMessage_;
};

// Installs a port for the windows' code for the lifetime of the object.
class ScopedPort {
public:
    explicit ScopedPort(ask::QuestionPort& p) { ask::setPort(&p); }
    ~ScopedPort() { ask::setPort(nullptr); }
};
