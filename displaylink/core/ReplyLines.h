// The controller's command replies: a few Windows-1250 text lines, the fourth a status word.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The reply body as lines: split at CR LF, LF alone or CR alone; a final line break starts no
// further line; a NUL byte ends the text.
QStringList splitReplyLines(QByteArrayView body);

// The reply rule: at least four lines and the fourth equal to status (case and blanks count).
bool replyPasses(const QStringList& lines, QStringView status);

// A line read as a whole decimal number (optional sign, digits only, 32 bits), else nothing.
std::optional<int> wholeNumber(QStringView line);
