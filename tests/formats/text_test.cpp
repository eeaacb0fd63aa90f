/*
 * Tables of inputs and expected results pin down two string functions: one tells a song's type
 * from the end of its name, the other builds a file name from title and artist. No file is
 * created.
 */
#include "formats/Text.h"

#include "formats/FileNameComposer.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

// No dot is needed, so "songmp3" counts as MP3, while the trailing space in "track.mp3 " makes the
// last three characters "p3 " and matches nothing.
TEST(SongFileType, LastThreeCharactersInAnyCase)
{
    // The split literal keeps the 3 out of the \xD0 escape, which would otherwise take it as
    // another hex digit.
    const struct {
        std::string name;
        TSongFileType type;
    } cases[] = {
        {"song.mp3", TSongFileType::MP3},          {"Song.Mp3", TSongFileType::MP3},
        {"SONG.MP3", TSongFileType::MP3},          {"C:\\MUSIC\\TRACK.vQf", TSongFileType::VQF},
        {"/music/Ёлка.vqf", TSongFileType::VQF},   {"mp3", TSongFileType::MP3},
        {"songmp3", TSongFileType::MP3},           {"track.mp3 ", TSongFileType::Neither},
        {"mp", TSongFileType::Neither},            {"", TSongFileType::Neither},
        {"song.mp4", TSongFileType::Neither},      {"song.vqf.txt", TSongFileType::Neither},
        {"song.\xCC\xD0" "3", TSongFileType::Neither}, // upper-half letters are not folded
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so each failing name is reported.
    for (const auto& c : cases)
        EXPECT_EQ(SongFileType(c.name), c.type) << c.name;
}

TEST(ComposeFileName, ArtistTitleSanitisedThenDecoded)
{
    // With decode on, Ё still comes through unchanged while ж becomes "zh".
    const struct {
        std::string title, artist;
        bool withArtist, decode;
        std::string expected;
    } cases[] = {
        {"Hey: You?", "AC/DC", true, false, "AC_DC - Hey_ You_"},
        {"Hey: You?", "AC/DC", false, false, "Hey_ You_"},
        {"Song", "", true, false, " - Song"},        // the separator stays
        {"", "", true, false, " - "},
        {"Song  ", " Band", true, false, " Band - Song  "}, // nothing trimmed
        {"Щука", "Ёж", true, true, "Ёzh - Shuka"},
        {"Щука", "Ёж", true, false, "Ёж - Щука"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeFileName(c.title, c.artist, c.withArtist, c.decode), c.expected)
            << c.artist << " / " << c.title;
}

} // namespace
} // namespace pellucon
