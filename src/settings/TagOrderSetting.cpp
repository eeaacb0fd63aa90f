/*
 * Reads and writes the tag order as a plain word in the settings store, without checking that it
 * names an order.
 */
#include "settings/TagOrderSetting.h"

#include "settings/SettingsStore.h"

namespace pellucon {

std::string ReadTagOrderSetting(SettingsStore& store)
{
    return store.ReadString(kSettingsSection, kTagOrderSettingName, "id3v2");
}

void StoreTagOrderSetting(SettingsStore& store, std::string_view word)
{
    store.WriteString(kSettingsSection, kTagOrderSettingName, std::string(word));
}

} // namespace pellucon
