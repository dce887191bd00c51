/*
 * Keeps the installed QuestionPort and the application title in file-level state, and builds the
 * two common message shapes on whichever port the caller passes in.
 */
#include "base/core/QuestionPort.h"

#include <stdexcept>

namespace ask {
namespace {
QuestionPort* current = nullptr;
QString title = QStringLiteral("Pelorit RGB");
} // namespace

QString applicationTitle() { return title; }
void setApplicationTitle(const QString& t) { title = t; }

QuestionPort& port() {
    // Calling port() before setPort throws std::logic_error instead of returning a null reference.
    if (!current)
        throw std::logic_error("no question port installed");
    return *current;
}

void setPort(QuestionPort* p) { current = p; }

void inform(QuestionPort& q, const QString& text, Icon icon) { q.message({text, QString(), Buttons::Ok, icon}); }

bool yesNo(QuestionPort& q, const QString& text, const QString& caption, Icon icon) {
    return q.message({text, caption, Buttons::YesNo, icon}) == Yes;
}

} // namespace ask
