#pragma once
// The setting "codepage": the code page that tag texts are read and written
// in, 1251 (Cyrillic, the default) or 1252 (Western). It mirrors no control
// of the window, so it is not one of the stored control values: it is read
// on its own, and the window writes it the moment the user chooses a page.

#include <cstdint>

namespace pellucon {

class SettingsStore;

inline constexpr const char* kCodePageSettingName = "codepage";
inline constexpr int32_t kDefaultCodePageNumber = 1251;

// 1251 or 1252; a missing value, or any other number, gives 1251. A settings
// file that cannot be read raises ERegistryException.
int32_t ReadCodePageSetting(SettingsStore& store);

// Writes 1251 or 1252 (the caller's choice) as the stored value.
void StoreCodePageSetting(SettingsStore& store, int32_t number);

} // namespace pellucon
