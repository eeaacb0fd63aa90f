#include "settings/CodePageSetting.h"

#include "settings/SettingsStore.h"

namespace pellucon {

TCodePage ReadCodePageSetting(SettingsStore& store)
{
    const int32_t number =
        store.ReadInteger(kSettingsSection, kCodePageSettingName, CodePageNumber(kDefaultCodePage));
    return CodePageFromNumber(number).value_or(kDefaultCodePage);
}

void StoreCodePageSetting(SettingsStore& store, TCodePage page)
{
    store.WriteInteger(kSettingsSection, kCodePageSettingName, CodePageNumber(page));
}

} // namespace pellucon
