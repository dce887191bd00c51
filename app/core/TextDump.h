// The developer's dump of the current text table: one line per non-empty text of ids 0..2048,
// "Text" + the id in three digits + a tab + the text with each CR and LF shown as "|".
#pragma once

#include <QByteArray>
#include <QString>

inline constexpr auto kTextDumpFileName = "PeloritTexts.txt";

// The file's bytes (Windows-1250, CR LF line ends).
QByteArray textDump();
bool writeTextDump(const QString& folder, QString* error = nullptr);
