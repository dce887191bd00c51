/*
 * Each port call first records the question, which also runs onAsked, and then takes the front of
 * the answer queue through next. When the queue is empty, or its front is another kind of answer,
 * next adds a gtest failure and the caller falls back to a cancelling reply.
 */
#include "tests/support/ScriptedQuestions.h"

#include <gtest/gtest.h>

template <class T> std::optional<T> ScriptedQuestions::next(const char* what) {
    if (answers_.empty()) {
        // asked_ is never empty here, because every caller records its question before calling
        // next.
        ADD_FAILURE() << "unexpected question (" << what << "): " << asked_.back().text.toStdString();
        return std::nullopt;
    }
    Answer a = answers_.front();
    // A mismatched answer is consumed as well, so the answers after it keep their order.
    answers_.pop_front();
    if (!std::holds_alternative<T>(a)) {
        ADD_FAILURE() << "the script answers another kind of question than (" << what
                      << "): " << asked_.back().text.toStdString();
        return std::nullopt;
    }
    return std::get<T>(a);
}

void ScriptedQuestions::record(Asked a) {
    asked_.push_back(std::move(a));
    if (onAsked) onAsked(asked_.back());
}

int ScriptedQuestions::message(const ask::Message& m) {
    record({Kind::Message, m.text, m.caption, m, {}, {}, {}});
    // The default reply applies only once every scripted answer is used up.
    if (answers_.empty() && defaultMessage_)
        return *defaultMessage_;
    const auto r = next<int>("message");
    if (r)
        return *r;
    // Ok for an Ok-only box, No for Yes/No, Cancel for anything else.
    return m.buttons == ask::Buttons::Ok ? ask::Ok : (m.buttons == ask::Buttons::YesNo ? ask::No : ask::Cancel);
}

ask::TaskResult ScriptedQuestions::task(const ask::TaskDialog& d) {
    record({Kind::Task, d.instruction, d.title, {}, d, {}, {}});
    // A task dialog with an input line may be answered like an input: a text confirms it with
    // its default button, nothing cancels it.
    if (d.withInput && !answers_.empty() && std::holds_alternative<InputAnswer>(answers_.front())) {
        const auto typed = next<InputAnswer>("task input");
        if (!typed || !typed->text) return ask::TaskResult{ask::Cancel, 0, false, {}};
        return ask::TaskResult{d.defaultButton, 0, false, *typed->text};
    }
    return next<ask::TaskResult>("task").value_or(ask::TaskResult{ask::Cancel, 0, false, {}});
}

std::optional<QString> ScriptedQuestions::input(const ask::InputLine& q) {
    record({Kind::Input, q.prompt, q.caption, {}, {}, q, {}});
    const auto r = next<InputAnswer>("input");
    return r ? r->text : std::nullopt;
}

std::optional<QString> ScriptedQuestions::file(const ask::FileDialog& q) {
    // A file dialog has only a caption, so it fills both text and caption.
    record({Kind::File, q.caption, q.caption, {}, {}, {}, q});
    const auto r = next<FileAnswer>("file");
    return r ? r->path : std::nullopt;
}
