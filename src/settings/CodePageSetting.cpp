#include "settings/CodePageSetting.h"

#include "settings/SettingsStore.h"

namespace pellucon {

TCodePage ReadCodePageSetting(SettingsStore& store)
{
    const std::string text = store.ReadString(kSettingsSection, kCodePageSettingName, CodePageWord(kDefaultCodePage));
    if (const std::optional<TCodePage> page = CodePageFromText(text))
        return *page;
    // A number in any of the integer forms the store reads ("0x4E4").
    const std::optional<int32_t> number = SettingsStore::ParseInteger(text);
    return (number ? CodePageFromNumber(*number) : std::nullopt).value_or(kDefaultCodePage);
}

void StoreCodePageSetting(SettingsStore& store, TCodePage page)
{
    store.WriteString(kSettingsSection, kCodePageSettingName, CodePageWord(page));
}

} // namespace pellucon
