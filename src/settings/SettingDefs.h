#pragma once
// The 38 stored values that mirror controls of the window: their ids in load
// order, their names in the settings file and their kinds.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace pellucon {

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

} // namespace pellucon
