#pragma once
// The window's controls that mirror the stored values: each value's control is
// the window's child named in its row of SettingDefs.

#include "settings/StoredSettings.h"

class QWidget;

namespace pellucon {

// Sets the value's control by the rule on changes made by the program: a
// value that differs runs the control's handler, the same value runs nothing.
void ApplySettingControl(QWidget& window, const SettingDef& def, const SettingValue& value);

// The 39 values as the controls show them.
StoredSettings CaptureSettingControls(const QWidget& window);

} // namespace pellucon
