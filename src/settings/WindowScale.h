#pragma once
// The setting "scale": how much larger than its design the window is drawn,
// 1, 1.25, 1.5 or 2. It is stored as a text ("1.25") and read once at start,
// before the window exists, since the whole layout is drawn at that factor.

#include <array>
#include <string>
#include <string_view>

namespace pellucon {

inline constexpr const char* kWindowScaleSettingName = "scale";

// The scales the window offers, smallest first; the first is the default.
inline constexpr std::array<double, 4> kWindowScales = {1.0, 1.25, 1.5, 2.0};

// The scale a stored text names ("2", "1.25", also "2.0"); anything else,
// the empty text included, reads as 1.
double WindowScaleOfText(std::string_view text);

// The stored text of a scale: "1", "1.25", "1.5", "2".
std::string WindowScaleText(double scale);

} // namespace pellucon
