#include "settings/CodePageSetting.h"

#include "settings/SettingsStore.h"

namespace pellucon {

int32_t ReadCodePageSetting(SettingsStore& store)
{
    const int32_t number = store.ReadInteger(kSettingsSection, kCodePageSettingName, kDefaultCodePageNumber);
    return number == 1252 ? 1252 : kDefaultCodePageNumber;
}

void StoreCodePageSetting(SettingsStore& store, int32_t number)
{
    store.WriteInteger(kSettingsSection, kCodePageSettingName, number);
}

} // namespace pellucon
