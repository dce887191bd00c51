// The displays' answers to a search: "HELO|", the address a.b.c.d, "[" host name "]",
// "(" width ")", "{" height "}", one display a line, several lines to a datagram.
//
// A line counts only when it is whole (four address parts 0..255, the name in its brackets,
// whole-number sizes) and names the address the datagram came from: a machine on the LAN
// cannot announce another one's address and have the operator send a password there.
#pragma once

#include "displaylink/core/AddressText.h"
#include "displaylink/core/LedSkan.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr char kSearchWord[] = "EHLO";
inline constexpr char kAnswerPrefix[] = "HELO|";

// Lines longer than this are no display's answer.
inline constexpr int kMaxAnswerLineLength = 512;
// A datagram cannot add more displays than this at once.
inline constexpr int kMaxAnswersPerDatagram = 16;

// The text between the first open and the first close; nothing when either is missing or the
// close comes first.
std::optional<QString> textBetween(const QString& line, QChar open, QChar close);

// Fills led from one "HELO|" line: address bytes and text (rebuilt from the bytes), host name
// (plain text, capped), width, height. False, with led unchanged, when the line is not whole.
bool LEDInfoDecode(const QString& line, tLedSkan& led);

// The lines of a datagram from source that describe source itself, in order. Other lines,
// lines of other case ("helo|"), empty and malformed lines are left out.
QStringList acceptedAnswerLines(QByteArrayView datagram, const IPv4Bytes& source);
