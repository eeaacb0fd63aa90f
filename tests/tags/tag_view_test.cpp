// What the editor shows for one file: the trimmed texts, the bit rate, the
// channel byte and the optional chunks, read without write access.

#include "tags/TagView.h"

#include "platform/IoError.h"
#include "songlist/SongFiles.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

using test::Id3Texts;
using test::Mp3Bytes;
using test::VqfBytes;
using test::VqfTexts;
using test::WriteBytes;

// One row of the table below: a file to write to disk, and what ReadTagView must return for it.
struct ViewCase {
    const char* what;
    // The extension matters as well as the bytes: the rows mix upper and lower case, and b.MP3 and
    // e.VQF must be read like their lower-case forms.
    const char* name;
    std::string bytes;
    // False for the VQF rows too, and for an .mp3 name whose bytes hold no MPEG audio.
    bool isMpegAudio;
    bool hasTag;
    uint16_t bitRate;
    TSongTexts texts;
};

TEST(ReadTagView, Cases)
{
    // The blanks after "Title" and "Author" must be gone in vqfShown. The two optional values are
    // the FILE chunk and the album; nullopt leaves the chunk out.
    VqfTexts vqf{"Title  ", "Comment", "(c)", "Author ", std::string("stored"), std::nullopt, 0x61};
    VqfTexts vqfAlbum{"T", "", "", "A", std::nullopt, std::string("Album"), 0x80};
    std::string mono = VqfBytes(vqfAlbum);
    // Byte 27 is the channel byte that ChannelTexts varies; changing it must leave the texts and
    // the bit rate of 128 as they are.
    mono[27] = 0;
    auto texts = [](std::string title, std::string artist, std::string album, std::string comment) {
        TSongTexts t;
        t.title = std::move(title);
        t.artist = std::move(artist);
        t.album = std::move(album);
        t.comment = std::move(comment);
        return t;
    };
    TSongTexts vqfShown = texts("Title", "Author", "", "Comment");
    vqfShown.copyright = "(c)";
    vqfShown.hasFileChunk = true;
    vqfShown.fileText = "stored";
    TSongTexts albumShown = texts("T", "A", "Album", "");
    albumShown.hasAlbumChunk = true;

    // In the first row the explicit length 5 carries the zero byte into the album, which must end
    // there: "ab\0cd" shows as "ab". Blanks are cut only at the end, so " lead" keeps its first
    // one.
    const std::vector<ViewCase> cases = {
        {"tagged MP3: the fields trimmed", "a.mp3",
         Mp3Bytes(1000, Id3Texts{"Four", "Two  ", std::string("ab\0cd", 5), " lead"}), true, true, 128,
         texts("Four", "Two", "ab", " lead")},
        {"untagged MP3 still has its bit rate", "b.MP3", Mp3Bytes(1000), true, false, 128, {}},
        {"no MPEG audio: nothing read", "c.mp3", std::string(1000, 'x'), false, false, 0, {}},
        {"VQF: texts trimmed, FILE chunk, bit rate 0x61 is 96", "d.vqf", VqfBytes(vqf), false, false, 96,
         vqfShown},
        {"VQF with an album", "e.VQF", mono, false, false, 128, albumShown},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so no file of an earlier row is left beside it.
        const test::TempDir dir;
        WriteBytes(dir / c.name, c.bytes);
        const TSongRead read = ReadTagView(dir / c.name);
        EXPECT_EQ(read.isMpegAudio, c.isMpegAudio);
        EXPECT_EQ(read.hasId3v1Tag, c.hasTag);
        EXPECT_EQ(read.bitRate, c.bitRate);
        EXPECT_EQ(read.texts.title, c.texts.title);
        EXPECT_EQ(read.texts.artist, c.texts.artist);
        EXPECT_EQ(read.texts.album, c.texts.album);
        EXPECT_EQ(read.texts.comment, c.texts.comment);
        EXPECT_EQ(read.texts.copyright, c.texts.copyright);
        EXPECT_EQ(read.texts.hasFileChunk, c.texts.hasFileChunk);
        EXPECT_EQ(read.texts.fileText, c.texts.fileText);
        EXPECT_EQ(read.texts.hasAlbumChunk, c.texts.hasAlbumChunk);
    }
}

TEST(ReadTagView, ChannelTexts)
{
    const test::TempDir dir;
    std::string bytes = VqfBytes(VqfTexts{"T", "", "", "A", std::nullopt, std::nullopt, 80});
    // 7 stands for a byte that has no text: ChannelText must return null for it.
    for (const auto& [byte, text] : std::vector<std::pair<char, const char*>>{{1, "Stereo"}, {0, "Mono"}, {7, nullptr}}) {
        bytes[27] = byte;
        WriteBytes(dir / "x.vqf", bytes);
        const TSongRead read = ReadTagView(dir / "x.vqf");
        EXPECT_EQ(read.channelByte, static_cast<uint8_t>(byte));
        const char* shown = ChannelText(read.channelByte);
        // Compared as strings, since EXPECT_EQ on two char pointers would compare addresses; null
        // becomes "none" because a std::string cannot be built from it.
        EXPECT_EQ(shown ? std::string(shown) : "none", text ? std::string(text) : "none");
    }
}

TEST(ReadTagView, NeitherTypeIsNotOpenedAndDamageIsAnError)
{
    // The folder does not exist, so an attempt to open the file would fail; the name alone must
    // settle the type.
    EXPECT_EQ(ReadTagView("/no/such/folder/notes.txt").type, TSongFileType::Neither);
    const test::TempDir dir;
    std::string damaged = VqfBytes(VqfTexts{"T", "", "", "A", std::nullopt, std::nullopt, 80});
    damaged[47] = 100;  // the title's length runs past the end
    WriteBytes(dir / "bad.vqf", damaged);
    try {
        ReadTagView(dir / "bad.vqf");
        // FAIL returns from the test without throwing, so the handler below cannot swallow it.
        FAIL();
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), kIoReadBeyondEnd);
    }
    // Unlike notes.txt above, a missing file with a known extension is opened, and so throws.
    EXPECT_THROW(ReadTagView(dir / "gone.mp3"), EInOutError);
}

} // namespace
} // namespace pellucon
