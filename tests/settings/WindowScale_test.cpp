// The stored window scale: the four scales by their texts, anything else 1.

#include "settings/WindowScale.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

TEST(WindowScale, StoredTextsReadAsTheirScale)
{
    const std::pair<const char*, double> cases[] = {
        {"1", 1.0}, {"1.25", 1.25}, {"1.5", 1.5}, {"2", 2.0}, {"2.0", 2.0}, {"1.250", 1.25},
        // Unknown texts: no scale of the four, not a number, not all of it a number.
        {"", 1.0}, {"3", 1.0}, {"0.5", 1.0}, {"-2", 1.0}, {"1,5", 1.0}, {" 2", 1.0}, {"2x", 1.0},
        {"nan", 1.0}, {"inf", 1.0}, {"2e0", 1.0},
    };
    for (const auto& [text, scale] : cases)
        EXPECT_EQ(WindowScaleOfText(text), scale) << '"' << text << '"';
}

TEST(WindowScale, EachScaleIsStoredAsTheTextThatReadsBack)
{
    EXPECT_EQ(WindowScaleText(1.0), "1");
    EXPECT_EQ(WindowScaleText(1.25), "1.25");
    EXPECT_EQ(WindowScaleText(1.5), "1.5");
    EXPECT_EQ(WindowScaleText(2.0), "2");
    for (const double scale : kWindowScales)
        EXPECT_EQ(WindowScaleOfText(WindowScaleText(scale)), scale);
}

} // namespace
} // namespace pellucon
