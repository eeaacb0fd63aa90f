#pragma once
// The 39 values that mirror controls of the window (their table is
// SettingDefs), the built-in defaults and the window's initial values; load
// from and store to the store.

#include "settings/SettingDefs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pellucon {

class SettingsStore;

struct StoredSettings {
    bool flname = false;
    bool cyrillic = false;
    std::string PathToWinamp;
    std::array<std::string, 8> song;
    std::array<std::string, 7> schoice;
    std::array<std::string, 8> title;
    std::array<std::string, 7> tchoice;
    int32_t mask = 0;
    int32_t format = 0;
    bool headers = false;
    bool sort = false;
    bool fullname = false;
    std::string scale;  // the window scale's stored text

    // "Restore default": each value's built-in default.
    static StoredSettings BuiltInDefaults();
    // The window's initial values: the defaults with "cyrillic" false.
    static StoredSettings WindowInitial();

    bool operator==(const StoredSettings&) const = default;
};

using SettingApplier = std::function<void(const SettingDef& def, const SettingValue& value)>;

// Reads the 39 values one by one in load order and hands each to apply the
// moment it is read; a failing read raises and stops the load there, with the
// earlier values applied.
void LoadStoredSettings(SettingsStore& store, const SettingApplier& apply);

// Reads the 39 values into a record (missing values give the empty defaults);
// a settings file that cannot be read raises ERegistryException.
StoredSettings ReadStoredSettings(SettingsStore& store);

// Writes all 40 values with one replacement of the file: the 39 in load
// order, with "created" = true after the first three.
void StoreSettings(SettingsStore& store, const StoredSettings& values);

// Hands the 39 values of a record to apply in load order (the window's
// "Restore default" applies the built-in defaults this way).
void ApplyStoredSettings(const StoredSettings& values, const SettingApplier& apply);

} // namespace pellucon
