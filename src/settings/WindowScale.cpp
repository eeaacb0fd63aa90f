/*
 * Converts the window scale between stored text and number, accepting only text that parses whole
 * to an offered scale.
 */
#include "settings/WindowScale.h"

#include <algorithm>
#include <charconv>

namespace pellucon {

double WindowScaleOfText(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // Parsing ignores the locale; "1.25x" stops at the x, so stop is not end and the result is 1.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end)
        return kWindowScales.front();
    // The choices are exact in binary, so a text that names one compares equal.
    const auto* found = std::find(kWindowScales.begin(), kWindowScales.end(), value);
    return found != kWindowScales.end() ? *found : kWindowScales.front();
}

std::string WindowScaleText(double scale)
{
    std::array<char, 32> text{};
    // Gives the shortest text that reads back as the same number: 2.0 becomes "2".
    const auto [stop, error] = std::to_chars(text.data(), text.data() + text.size(), scale);
    if (error != std::errc())
        return "1";
    return std::string(text.data(), stop);
}

} // namespace pellucon
