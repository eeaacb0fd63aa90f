#pragma once
// The setting "tagorder": which tag's texts an MP3 file with an ID3v2 and an
// ID3v1 tag shows, "id3v2" (the default) or "id3v1". Like the code page it
// mirrors no control of the window: it is read on its own, and the window
// writes it the moment the user chooses an order.

#include <string>
#include <string_view>

namespace pellucon {

class SettingsStore;

inline constexpr const char* kTagOrderSettingName = "tagorder";

// The stored word, "id3v2" when none is stored; the caller reads it with
// TagOrderFromWord, and takes the default for a word that names no order.
// A settings file that cannot be read raises ERegistryException.
std::string ReadTagOrderSetting(SettingsStore& store);

void StoreTagOrderSetting(SettingsStore& store, std::string_view word);

} // namespace pellucon
