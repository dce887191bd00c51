// Windows-1250 at the edges of the program.
//
// Inside, every text is a QString. The settings file, the project file, spot scripts and
// controller replies carry 8-bit Windows-1250 bytes; every reader and writer of those goes
// through here, so there is one rule for what cannot be encoded: such a character becomes
// "?" (0x3F). Lengths that a format limits are measured on the encoded bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cp1250 {

inline constexpr char kReplacement = '?';

// Decodes every byte; the five bytes the code page leaves undefined map to the C1 controls
// of the same value, so decode followed by encode gives the bytes back.
QString decode(QByteArrayView bytes);

// Encodes; a character outside the code page becomes kReplacement.
QByteArray encode(QStringView text);

// True when every character of text has a Windows-1250 byte.
bool canEncode(QStringView text);

// Byte length of the encoded text (one byte per UTF-16 unit that is not a surrogate pair).
qsizetype encodedLength(QStringView text);

// The longest prefix of text whose encoding takes at most maxBytes.
QString truncated(QStringView text, qsizetype maxBytes);

} // namespace cp1250
