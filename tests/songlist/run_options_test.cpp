// The run's options from the stored control values: the index rules of the
// Format and Mask groups, the scan flags a mask gives, and what is taken over.

#include "songlist/RunOptionsFromSettings.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

// Both functions get the same six indexes because the two groups differ in length: Format ends at
// 1, Mask at 2. An index below 0 gives None, and one above the last choice gives that last choice,
// so index 2 is Text as a format but Both as a mask.
TEST(RunOptions, StoredIndexesAreClampedAsTheirRadioGroups)
{
    struct Case {
        int32_t index;
        TListFormat format;
        TScanMask mask;
    };
    const Case cases[] = {
        {-7, TListFormat::None, TScanMask::None}, {-1, TListFormat::None, TScanMask::None},
        {0, TListFormat::Html, TScanMask::Mp3},   {1, TListFormat::Text, TScanMask::Vqf},
        {2, TListFormat::Text, TScanMask::Both},  {99, TListFormat::Text, TScanMask::Both},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListFormatOfIndex(c.index), c.format) << c.index;
        EXPECT_EQ(ScanMaskOfIndex(c.index), c.mask) << c.index;
    }
}

TEST(RunOptions, MaskSetsTheScanFlagsAndNoneKeepsThem)
{
    struct Case {
        TScanMask mask;
        bool mp3, vqf;
    };
    const Case cases[] = {
        {TScanMask::Mp3, true, false},
        {TScanMask::Vqf, false, true},
        {TScanMask::Both, true, true},
    };
    for (const Case& c : cases) {
        // Starting from both values shows that a mask writes both flags: Mp3 must turn ScanVQF off
        // when it was on, not merely leave it off.
        for (const bool before : {false, true}) {
            TRunState state;
            state.ScanMP3 = state.ScanVQF = before;
            ApplyScanMask(c.mask, state);
            EXPECT_EQ(state.ScanMP3, c.mp3);
            EXPECT_EQ(state.ScanVQF, c.vqf);
            // The flags now differ from each other, so None would be caught setting, clearing or
            // swapping them.
            state.ScanMP3 = before;
            state.ScanVQF = !before;
            ApplyScanMask(TScanMask::None, state);
            EXPECT_EQ(state.ScanMP3, before);
            EXPECT_EQ(state.ScanVQF, !before);
        }
    }
}

TEST(RunOptions, TakenFromTheStoredValues)
{
    StoredSettings stored = StoredSettings::BuiltInDefaults();
    // One element per array is changed, each at a different index, and whole arrays are compared
    // below, so a mixed-up or partly copied array fails.
    stored.song[7] = "<end>";
    stored.schoice[0] = "album";
    stored.title[2] = "<th>";
    stored.tchoice[6] = "type";
    stored.headers = false;
    stored.sort = false;
    stored.fullname = true;
    stored.format = 1;
    stored.PathToWinamp = "not an option of the run";

    const TRunOptions options = RunOptionsFromSettings(stored, "/music");
    // The folder comes from the second argument, not from the stored values.
    EXPECT_EQ(options.ScanFolder, "/music");
    EXPECT_EQ(options.templates.song, stored.song);
    EXPECT_EQ(options.templates.schoice, stored.schoice);
    EXPECT_EQ(options.templates.title, stored.title);
    EXPECT_EQ(options.templates.tchoice, stored.tchoice);
    EXPECT_FALSE(options.headers);
    EXPECT_FALSE(options.sort);
    EXPECT_TRUE(options.fullname);
    EXPECT_EQ(options.format, TListFormat::Text);
}

} // namespace
} // namespace pellucon
