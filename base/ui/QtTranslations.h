// Qt's own texts in the program's language: the standard buttons of message boxes, the file
// and font dialogs, Qt's messages ("File not found"). Debian ships them as qtbase_<code>.qm
// in Qt's translations folder.
#pragma once

// Loads Qt's translation for language and puts it in place of the one loaded before, so a
// language switch calls it again. False (Qt's English stays) when the file is missing.
bool installQtTranslations(int language);
