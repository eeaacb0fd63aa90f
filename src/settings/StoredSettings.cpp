/*
 * Moves the window's values between a record, the settings store and a caller's callback by
 * walking one table of definitions, so loading, storing and applying share its order. Reading into
 * a record is the same load with a callback that fills the record. Storing turns the values into
 * text first and hands them to the store as one batch.
 */
#include "settings/StoredSettings.h"

#include "settings/SettingsStore.h"

#include <vector>

namespace pellucon {

StoredSettings StoredSettings::BuiltInDefaults()
{
    StoredSettings s;
    for (const SettingDef& def : SettingDefs())
        def.Set(s, def.builtIn);
    return s;
}

StoredSettings StoredSettings::WindowInitial()
{
    StoredSettings s = BuiltInDefaults();
    s.cyrillic = false;
    return s;
}

void LoadStoredSettings(SettingsStore& store, const SettingApplier& apply)
{
    // Each value is read from the file when its turn comes, so that a file
    // that becomes unreadable stops the load at that value.
    for (const SettingDef& def : SettingDefs()) {
        // A missing value reads as false, 0 or empty text; def.builtIn plays no part in a load.
        switch (def.kind) {
        case SettingKind::Boolean:
            apply(def, store.ReadBool(kSettingsSection, def.name, false));
            break;
        case SettingKind::Integer:
            apply(def, store.ReadInteger(kSettingsSection, def.name, 0));
            break;
        case SettingKind::String:
            apply(def, store.ReadString(kSettingsSection, def.name, std::string()));
            break;
        }
    }
}

StoredSettings ReadStoredSettings(SettingsStore& store)
{
    StoredSettings values;
    LoadStoredSettings(store, [&values](const SettingDef& def, const SettingValue& value) { def.Set(values, value); });
    return values;
}

void StoreSettings(SettingsStore& store, const StoredSettings& values)
{
    std::vector<NamedSettingText> texts;
    texts.reserve(kSettingCount + 1);
    for (const SettingDef& def : SettingDefs()) {
        // The value must hold the type def.kind names: otherwise std::get throws, and nothing has
        // been written yet.
        const SettingValue value = def.Get(values);
        std::string text;
        switch (def.kind) {
        case SettingKind::Boolean: text = SettingsStore::BoolText(std::get<bool>(value)); break;
        case SettingKind::Integer: text = SettingsStore::IntegerText(std::get<int32_t>(value)); break;
        case SettingKind::String: text = std::get<std::string>(value); break;
        }
        // The size is 3 only right after the third row; the marker then makes it 4, so it goes in
        // once, as the fourth text.
        texts.push_back({def.name, std::move(text)});
        // The first-run marker follows the first three values.
        if (texts.size() == 3)
            texts.push_back({"created", SettingsStore::BoolText(true)});
    }
    store.WriteValues(kSettingsSection, texts);
}

void ApplyStoredSettings(const StoredSettings& values, const SettingApplier& apply)
{
    for (const SettingDef& def : SettingDefs())
        apply(def, def.Get(values));
}

} // namespace pellucon
