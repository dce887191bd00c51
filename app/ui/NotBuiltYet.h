// The controls of features this version does not have yet. They stay disabled whatever a
// connection or a new project enables, so no enabled control does nothing; a feature's line
// goes when the feature is built.
#pragma once

class T_MainForm;

void holdNotBuiltDisabled(T_MainForm& form);
