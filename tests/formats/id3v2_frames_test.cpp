/*
 * Builds ID3v2 tags byte by byte in memory and checks what the parser makes of them, from the
 * ten-byte header down to the text inside a frame. The fixture helpers Frame, TextBody and Tag
 * nest into one string, ParseId3v2Tag walks it, and the frames that come back are compared by id,
 * offset, raw bytes and body. DecodeId3v2TextFrame is tested on bare bodies, apart from the walk.
 * The tests share no state, so they may run in any order.
 */
#include "formats/Id3v2Frames.h"

#include "Id3v2Fixtures.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

using test::Frame;
using test::Tag;
using test::TextBody;

TEST(Id3v2Frames, Synchsafe)
{
    // Seven bits count in each byte: 2 * 128 + 1 = 257, which is 0x101.
    const unsigned char ok[4] = {0x00, 0x00, 0x02, 0x01};
    EXPECT_EQ(SynchsafeToInt(ok), 0x101u);
    const unsigned char high[4] = {0x00, 0x00, 0x00, 0x80};
    EXPECT_FALSE(SynchsafeToInt(high));
    // The values sit on the edges: 127 fills one byte, 128 is the first to need a second, and
    // 0xFFFFFFF uses all 28 bits.
    for (uint32_t v : {0u, 127u, 128u, 0xFFFFFFFu}) {
        const auto b = IntToSynchsafe(v);
        EXPECT_EQ(SynchsafeToInt(b.data()), v);
    }
}

TEST(Id3v2Frames, HeaderAcceptsOnlyKnownVersionsAndSynchsafeSizes)
{
    // The s suffix keeps the zero bytes inside the literals; a plain C string would end at the
    // first one. The size bytes 00 00 01 00 mean 128. The refused rows differ from a good header
    // in one point: major version 5, revision 0xFF, a size byte with its high bit set, nine bytes
    // instead of ten, and a lower-case mark.
    const struct {
        std::string bytes;
        bool ok;
    } cases[] = {
        {"ID3\x03\x00\x00\x00\x00\x01\x00"s, true},
        {"ID3\x02\x00\x00\x00\x00\x01\x00"s, true},
        {"ID3\x04\x00\x10\x00\x00\x01\x00"s, true},
        {"ID3\x05\x00\x00\x00\x00\x01\x00"s, false},
        {"ID3\x03\xFF\x00\x00\x00\x01\x00"s, false},
        {"ID3\x03\x00\x00\x00\x00\x81\x00"s, false},
        {"ID3\x03\x00\x00\x00\x00\x01"s, false},
        {"id3\x03\x00\x00\x00\x00\x01\x00"s, false},
    };
    for (const auto& c : cases) {
        const auto h = ParseId3v2Header(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(h.has_value(), c.ok) << testing::PrintToString(c.bytes);
    }
    // Flag 0x10 announces a 2.4 footer. The size field counts neither the header nor the footer,
    // so the whole tag takes 148 bytes.
    const std::string footer = "ID3\x04\x00\x10\x00\x00\x01\x00"s;
    const auto h = ParseId3v2Header(reinterpret_cast<const unsigned char*>(footer.data()), footer.size());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->size, 128u);
    EXPECT_EQ(h->TotalSize(), 10u + 128u + 10u);
}

TEST(Id3v2Frames, WalksEachVersion)
{
    for (int major : {2, 3, 4}) {
        const std::string title = major == 2 ? "TT2" : "TIT2";
        const std::string artist = major == 2 ? "TP1" : "TPE1";
        // Ids have three characters in 2.2 and four later, and the frame header grows from 6 to 10
        // bytes. The five-byte body thus puts the second frame at offset 21 in 2.2 and at 25 in
        // 2.3 and 2.4. Offsets count from the start of the tag, header included.
        const std::string f1 = Frame(major, title, TextBody(0, "Song"));
        const std::string f2 = Frame(major, artist, TextBody(3, "Band"));
        const std::string bytes = Tag(major, f1 + f2, 7);
        const auto tag = ParseId3v2Tag(bytes);
        ASSERT_TRUE(tag) << major;
        EXPECT_FALSE(tag->broken);
        ASSERT_EQ(tag->frames.size(), 2u);
        EXPECT_EQ(tag->frames[0].id, title);
        EXPECT_EQ(tag->frames[0].offset, 10u);
        EXPECT_EQ(tag->frames[0].raw, f1);
        EXPECT_EQ(tag->frames[1].offset, 10u + f1.size());
        EXPECT_EQ(tag->frames[1].raw, f2);
        EXPECT_EQ(tag->frames[1].body, TextBody(3, "Band"));
        EXPECT_EQ(tag->paddingSize, 7u);
    }
}

TEST(Id3v2Frames, UnsynchronisationRoundTrips)
{
    // Holds the three places that need a zero: 0xFF before 0xFB, which looks like an MPEG sync;
    // 0xFF before a real 0x00, which removal would otherwise swallow; and 0xFF as the last byte.
    // Seven bytes become ten.
    const std::string raw = "\xFF\xFB\x90\xFF\x00\x41\xFF"s;
    const std::string sync = AddUnsynchronisation(raw);
    EXPECT_EQ(sync, "\xFF\x00\xFB\x90\xFF\x00\x00\x41\xFF\x00"s);
    EXPECT_EQ(RemoveUnsynchronisation(sync), raw);
}

TEST(Id3v2Frames, WholeTagUnsynchronisationIn23AndPerFrameIn24)
{
    // A UTF-16 text holding U+00FF: its 0xFF byte gets an 0x00 behind it.
    const std::string body = TextBody(1, test::Utf16Le(u"\u00FF\u0000y"));
    const std::string frame23 = Frame(3, "TIT2", body);
    const std::string tag23 = Tag(3, AddUnsynchronisation(frame23), 0, 0x80);
    ASSERT_NE(tag23.find("\xFF\x00"s), std::string::npos);
    const auto a = ParseId3v2Tag(tag23);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->frames.size(), 1u);
    EXPECT_EQ(a->frames[0].body, body);
    // The raw bytes equal the frame before escaping, so the added zeros are taken out of the whole
    // tag before the walk begins.
    EXPECT_EQ(a->frames[0].raw, frame23);

    // Here the body is escaped before it is framed, and the frame's own flag asks for the undoing;
    // the tag header has no flag set for it.
    const std::string tag24 = Tag(4, Frame(4, "TIT2", AddUnsynchronisation(body), kV24FrameUnsynchronised));
    const auto b = ParseId3v2Tag(tag24);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->frames.size(), 1u);
    EXPECT_EQ(b->frames[0].body, body);
}

TEST(Id3v2Frames, ExtendedHeaderAndFrameExtrasAreSkipped)
{
    const std::string title = Frame(3, "TIT2", TextBody(0, "Song"));
    // The 2.3 size leaves out its own four bytes: 4 + 6 makes ten, and the first frame starts at
    // offset 20.
    const std::string ext23 = "\0\0\0\x06"s + "\0\0\0\0\0\0"s;
    const auto a = ParseId3v2Tag(Tag(3, ext23 + title, 4, 0x40));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->extendedHeader, ext23);
    ASSERT_EQ(a->frames.size(), 1u);
    EXPECT_EQ(a->frames[0].offset, 10u + ext23.size());
    EXPECT_EQ(a->frames[0].body, TextBody(0, "Song"));

    // In 2.4 the size is synchsafe and counts itself, so 6 covers these four bytes and the two
    // behind them.
    const std::string ext24 = test::Synchsafe(6) + "\x01\x00"s;
    // A group byte and a data length ahead of the body.
    const std::string grouped =
        Frame(4, "TPE1", "\x07"s + test::Synchsafe(5) + TextBody(0, "Band"), kV24FrameGrouped | kV24FrameDataLength);
    const std::string zipped = Frame(4, "TALB", "\0\0\0\x09xxxx"s, kV24FrameCompressed | kV24FrameDataLength);
    const std::string locked = Frame(3, "TALB", "\x80rest"s, kV23FrameEncrypted);
    const auto b = ParseId3v2Tag(Tag(4, ext24 + grouped + zipped, 0, 0x40));
    ASSERT_TRUE(b);
    // A compressed or encrypted frame stays in the list and is marked unreadable; the walk steps
    // over it by its size.
    ASSERT_EQ(b->frames.size(), 2u);
    EXPECT_EQ(b->frames[0].body, TextBody(0, "Band"));
    EXPECT_TRUE(b->frames[0].Readable());
    EXPECT_FALSE(b->frames[1].Readable());
    const auto c = ParseId3v2Tag(Tag(3, locked));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->frames.size(), 1u);
    EXPECT_FALSE(c->frames[0].Readable());
}

TEST(Id3v2Frames, ABrokenTagKeepsTheFramesBeforeTheBreak)
{
    const std::string good = Frame(3, "TIT2", TextBody(0, "Song"));
    const std::string whole = Tag(3, good + Frame(3, "TPE1", TextBody(0, "Band")));
    // The size is far larger than the tag. Added to a position in a signed 32-bit integer it would
    // overflow, so the bound has to hold without such a sum.
    std::string lying = Tag(3, good + "TPE1"s + test::Plain(0x7FFFFFF0) + "\0\0"s + TextBody(0, "Band"));
    // The size of 5 is right here, so the control byte 0x01 in the id is the one thing that stops
    // the walk.
    std::string badId = Tag(3, good + "TP\x01\x31"s + test::Plain(5) + "\0\0"s + TextBody(0, "Band"));
    const struct {
        const char* what;
        std::string bytes;
        std::size_t frames;
    } cases[] = {
        {"size past the tag", lying, 1},
        {"broken id", badId, 1},
        {"cut inside the second frame", whole.substr(0, whole.size() - 2), 1},
        {"cut inside a frame header", whole.substr(0, 10 + good.size() + 3), 1},
        {"cut inside the first frame", whole.substr(0, 15), 0},
        {"header alone", whole.substr(0, 10), 0},
    };
    for (const auto& c : cases) {
        const auto tag = ParseId3v2Tag(c.bytes);
        ASSERT_TRUE(tag) << c.what;
        EXPECT_TRUE(tag->broken) << c.what;
        EXPECT_EQ(tag->frames.size(), c.frames) << c.what;
    }
    // Nine bytes cannot hold a header, so the answer is no tag at all, whereas ten bytes give a
    // broken tag with no frames.
    EXPECT_FALSE(ParseId3v2Tag(whole.substr(0, 9)));
}

TEST(Id3v2Frames, PlainSizesIn24AreReadWhereTheyLandOnTheNextFrame)
{
    const std::string body = TextBody(0, std::string(200, 'a'));
    // 201 as a plain size: 0x000000C9 has a high bit set.
    const std::string frames = "TIT2"s + test::Plain(static_cast<uint32_t>(body.size())) + "\0\0"s + body + Frame(4, "TPE1", TextBody(0, "B"));
    // A correct 2.4 size would be 00 00 01 49. Read as a plain number, 201 leads from the first
    // body at offset 20 to 221, where TPE1 starts, and that match settles the reading.
    const auto tag = ParseId3v2Tag(Tag(4, frames));
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->frames.size(), 2u);
    EXPECT_EQ(tag->frames[0].body, body);
    EXPECT_EQ(tag->frames[1].id, "TPE1");
}

TEST(Id3v2Frames, TextFrameBodies)
{
    const struct {
        std::string body;
        // False means 8-bit text whose code page the frame does not tell, so its bytes stay as
        // stored; true means the text was turned into UTF-8.
        bool unicode;
        std::string text;
    } cases[] = {
        {"\0Song"s, false, "Song"},
        {"\0\xCA\xE8\xED\xEE\0second"s, false, "\xCA\xE8\xED\xEE"},  // 1251 bytes kept raw
        {"\x01"s + test::Utf16Le(u"Кино"), true, "Кино"},
        {"\x01\xFE\xFF\x04\x1A\x04\x38"s, true, "Ки"},                  // big-endian mark
        {"\x02\x04\x1A\x04\x38\0\0"s, true, "Ки"},
        {"\x01"s + test::Utf16Le(u"a") + "\0\0"s + test::Utf16Le(u"b"), true, "a"},
        {"\x01"s + test::Utf16Le(u"\xD83C\xDFB5"), true, "\xF0\x9F\x8E\xB5"},  // a surrogate pair
        {"\x01"s + test::Utf16Le(u"\xD83Cx"), true, "\xEF\xBF\xBDx"},          // a lone surrogate
        {"\x01"s + test::Utf16Le(u"x\xDFB5"), true, "x\xEF\xBF\xBD"},          // a lone low surrogate
        {"\x01"s + test::Utf16Le(u"ab\xD83C"), true, "ab\xEF\xBF\xBD"},        // cut after a high one
        {"\x01"s + test::Utf16Le(u"\xD83C\xD83C\xDFB5"), true, "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
        {"\x02\x20\xAC\0a\x00\xE9\xFF\xFD"s, true, "\xE2\x82\xAC" "a\xC3\xA9\xEF\xBF\xBD"},  // 3, 1, 2 and 3 bytes
        {"\x01\xFF\xFE\x41"s, true, ""},                                       // an odd byte
        {"\x03Motörhead\0"s, true, "Motörhead"},
        {"\x03\xC3"s, true, "\xEF\xBF\xBD"},
        {"\x01"s, true, ""},
    };
    // Text ends at the first zero character, which in UTF-16 is a whole zero unit: the 00 in 00 61
    // is half of the letter a and ends nothing. A bad unit costs one U+FFFD and decoding goes on
    // with the next, so D83C D83C DFB5 gives a replacement and then the pair.
    for (const auto& c : cases) {
        const auto text = DecodeId3v2TextFrame(c.body);
        ASSERT_TRUE(text) << testing::PrintToString(c.body);
        EXPECT_EQ(text->unicode, c.unicode) << testing::PrintToString(c.body);
        EXPECT_EQ(text->bytes, c.text) << testing::PrintToString(c.body);
    }
    // An empty body lacks even the encoding byte and 4 names no encoding, so both give no value.
    // An encoding byte with nothing behind it is an empty text instead.
    EXPECT_FALSE(DecodeId3v2TextFrame(""));
    EXPECT_FALSE(DecodeId3v2TextFrame("\x04text"));
}

} // namespace
} // namespace pellucon
