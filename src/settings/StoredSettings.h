#pragma once
// The 38 values that mirror controls of the window, their order, the built-in
// defaults and the window's initial values; load from and store to the store.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace pellucon {

class SettingsStore;

// The values in load order.
enum class SettingId : int {
    flname, cyrillic, PathToWinamp,
    song1, song2, song3, song4, song5, song6, song7, song8,
    schoice1, schoice2, schoice3, schoice4, schoice5, schoice6, schoice7,
    title1, title2, title3, title4, title5, title6, title7, title8,
    tchoice1, tchoice2, tchoice3, tchoice4, tchoice5, tchoice6, tchoice7,
    mask, format, headers, sort, fullname,
};
inline constexpr int kSettingCount = 38;

enum class SettingKind { Boolean, Integer, String };
using SettingValue = std::variant<bool, int32_t, std::string>;

struct SettingDef {
    SettingId id;
    const char* name;   // the value name in the file
    SettingKind kind;
};

// All 38 in load order ("flname", "cyrillic", "PathToWinamp", "song1" ... "fullname").
const std::array<SettingDef, kSettingCount>& SettingDefs();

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

    // "Restore default".
    static StoredSettings BuiltInDefaults();
    // The window's initial values: the defaults with "cyrillic" false.
    static StoredSettings WindowInitial();

    SettingValue Get(SettingId id) const;
    // A value of another kind than the id's raises std::bad_variant_access.
    void Set(SettingId id, const SettingValue& value);

    bool operator==(const StoredSettings&) const = default;
};

using SettingApplier = std::function<void(SettingId id, const SettingValue& value)>;

// Reads the 38 values one by one in load order and hands each to apply the
// moment it is read; a failing read raises and stops the load there, with the
// earlier values applied.
void LoadStoredSettings(SettingsStore& store, const SettingApplier& apply);

// Reads the 38 values into a record (missing values give the empty defaults);
// a settings file that cannot be read raises ERegistryException.
StoredSettings ReadStoredSettings(SettingsStore& store);

// Writes all 39 values, "created" = true fourth, in the stated order.
void StoreSettings(SettingsStore& store, const StoredSettings& values);

// Hands the 38 values of a record to apply in load order (the window's
// "Restore default" applies the built-in defaults this way).
void ApplyStoredSettings(const StoredSettings& values, const SettingApplier& apply);

} // namespace pellucon
