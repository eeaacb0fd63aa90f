#pragma once
// The 39 stored values that mirror controls of the window, one row each in
// load order: the value's name in the settings file, its kind, its built-in
// default, the member of StoredSettings that holds it and the object name of
// the window's control that shows it (for the window scale, its menu). Everything that goes over all of them
// (the store's reads and writes, the defaults, the window's apply and
// capture) walks this table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pellucon {

struct StoredSettings;

enum class SettingKind { Boolean, Integer, String };
// The alternatives in the order of SettingKind.
using SettingValue = std::variant<bool, int32_t, std::string>;
// Where a record holds one value.
using SettingSlot = std::variant<bool*, int32_t*, std::string*>;

struct SettingDef {
    const char* name;       // the value name in the file
    SettingKind kind;
    SettingValue builtIn;   // "Restore default"
    const char* control;    // the object name of the window's control
    SettingSlot (*slot)(StoredSettings& values);  // the member that holds it

    // The value as the record holds it.
    SettingValue Get(const StoredSettings& values) const;
    // A value of another kind raises std::bad_variant_access.
    void Set(StoredSettings& values, const SettingValue& value) const;
};

inline constexpr int kSettingCount = 39;

// All 39 in load order ("flname", "cyrillic", "PathToWinamp", "song1" ... "fullname", "scale").
const std::array<SettingDef, kSettingCount>& SettingDefs();

// The row of the value stored as `name`; std::out_of_range for a name no row has.
const SettingDef& SettingNamed(std::string_view name);

} // namespace pellucon
