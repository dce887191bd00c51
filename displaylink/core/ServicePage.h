// The settings dialog's service page: the ten texts kept in the display's memory and the
// display's access password.
#pragma once

#include "displaylink/core/PreferencesPages.h"

#include <QString>

#include <array>

// Stored texts: reads all ten (only while connected) and enables saving.
void PobierzTeksty(PrefsContext& c);
// Writes the rows that differ from what the display holds; a row counts as written only when
// the display confirmed it.
void ZapiszTeksty(PrefsContext& c, const std::array<QString, 10>& rows);

// The password change; true when the three fields are to be emptied (the change was tried).
bool UstawHaslo(PrefsContext& c, const QString& current, const QString& newPassword, const QString& retyped);
