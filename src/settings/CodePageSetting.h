#pragma once
// The setting "codepage": the code page that tag texts are read and written
// in, 1251 (Cyrillic, the default), 1252 (Western) or auto (each text in
// the one of the two it reads as). It mirrors no control of the window, so
// it is not one of the stored control values: it is read on its own, and the
// window writes it the moment the user chooses a page.

#include "text/CodePage.h"

namespace pellucon {

class SettingsStore;

inline constexpr const char* kCodePageSettingName = "codepage";

// The stored page: "auto", or a number in the store's integer forms; a
// missing value, or a text that names no code page, gives the default
// (Windows-1251). A settings file that cannot be read raises
// ERegistryException.
TCodePage ReadCodePageSetting(SettingsStore& store);

// Writes the page's word as the stored value ("1251", "1252", "auto").
void StoreCodePageSetting(SettingsStore& store, TCodePage page);

} // namespace pellucon
