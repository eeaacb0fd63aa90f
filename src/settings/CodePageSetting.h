#pragma once
// The setting "codepage": the code page that tag texts are read and written
// in, 1251 (Cyrillic, the default) or 1252 (Western). It mirrors no control
// of the window, so it is not one of the stored control values: it is read
// on its own, and the window writes it the moment the user chooses a page.

#include "text/CodePage.h"

namespace pellucon {

class SettingsStore;

inline constexpr const char* kCodePageSettingName = "codepage";

// The stored page; a missing value, or a number that names no code page,
// gives the default (Windows-1251). A settings file that cannot be read
// raises ERegistryException.
TCodePage ReadCodePageSetting(SettingsStore& store);

// Writes the page's number as the stored value.
void StoreCodePageSetting(SettingsStore& store, TCodePage page);

} // namespace pellucon
