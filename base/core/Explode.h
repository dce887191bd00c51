// Splitting a text at a separator, as the address readers do it.
#pragma once

#include <QString>
#include <QStringList>

using TStrArray = QStringList;

// The parts of text between separators: an empty text is one empty part, "1..2" split at "."
// three parts. An empty separator leaves the text whole. Returns the number of parts.
int Explode(TStrArray& out, const QString& separator, const QString& text);
