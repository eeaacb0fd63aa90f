// The 2076-byte record as bytes: where each count byte and text lands, the
// cut to the capacity, and the little-endian size at 2072.

#include "songlist/SongRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucon {
namespace {

TEST(SongRecord, FieldsLandAtTheirOffsetsWithCountBytes)
{
    struct Row {
        TSongField field;
        std::size_t offset, capacity;
        bool whole;  // a path: kept whole when longer than the field
    };
    const Row rows[] = {
        {TSongField::Folder, 0, 255, true},       {TSongField::Author, 256, 255, false},
        {TSongField::Album, 512, 255, false},     {TSongField::Title, 768, 255, false},
        {TSongField::FileName, 1024, 255, true},  {TSongField::Stream, 1280, 255, true},
        {TSongField::Copyright, 1536, 255, false}, {TSongField::Comment, 1792, 255, false},
        {TSongField::SongType, 2048, 3, false},   {TSongField::TimeBps, 2052, 18, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        TSongRecord r;
        r.bytes.fill(0xEE);
        r.bytes[TSongRecord::kLongFlagsOffset] = 0;
        const std::string longer(row.capacity + 5, 'x');
        r.SetText(row.field, longer);
        if (row.whole) {
            // Its start in the field, its place behind, the whole text kept.
            EXPECT_EQ(r.bytes[row.offset], TSongRecord::kLongStart);
            EXPECT_EQ(r.Text(row.field), longer.substr(0, TSongRecord::kLongStart));
            EXPECT_TRUE(r.IsLong(row.field));
            EXPECT_EQ(r.WholeText(row.field), longer);
            EXPECT_EQ(r.bytes[TSongRecord::kLongFlagsOffset], TSongRecord::LongFlag(row.field));
        } else {
            EXPECT_EQ(r.bytes[row.offset], row.capacity);  // cut to the capacity
            EXPECT_EQ(r.bytes[row.offset + row.capacity], 'x');
            EXPECT_FALSE(r.IsLong(row.field));
            EXPECT_EQ(r.bytes[TSongRecord::kLongFlagsOffset], 0);
        }
        const std::size_t behind = row.offset + row.capacity + 1;
        if (behind != TSongRecord::kLongFlagsOffset) {
            EXPECT_EQ(r.bytes[behind], 0xEE) << "wrote past the field";
        }
        r.SetText(row.field, "ab");
        EXPECT_EQ(r.bytes[row.offset], 2);
        EXPECT_EQ(r.bytes[row.offset + 1], 'a');
        EXPECT_EQ(r.bytes[row.offset + 2], 'b');
        EXPECT_EQ(r.Text(row.field), "ab");
        EXPECT_EQ(r.WholeText(row.field), "ab");
        EXPECT_EQ(r.bytes[TSongRecord::kLongFlagsOffset], 0);
    }
    EXPECT_EQ(sizeof(TSongRecord{}.bytes), 2076u);
}

TEST(SongRecord, FileSizeIsLittleEndianAt2072AndClamped)
{
    const std::pair<int64_t, std::array<unsigned char, 4>> cases[] = {
        {0x01020304, {0x04, 0x03, 0x02, 0x01}},
        {3456789, {0x15, 0xBF, 0x34, 0x00}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x80000000LL, {0xFF, 0xFF, 0xFF, 0x7F}},     // above 2^31-1: 2^31-1
        {5000000000LL, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [size, bytes] : cases) {
        SCOPED_TRACE(size);
        TSongRecord r;
        r.SetFileSize(size);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(r.bytes[2072 + k], bytes[k]);
        EXPECT_EQ(r.FileSize(), std::min<int64_t>(size, 0x7FFFFFFF));
        EXPECT_EQ(r.bytes[2071], 0);  // the padding byte is not touched
    }
}

TEST(SongRecord, CutKeepsWholeCharacters)
{
    const std::string a254(254, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::size_t kept;
    };
    const Case cases[] = {
        {"two-byte letter across the end goes whole", a254 + "\xD0\x96", 254},
        {"three-byte letter across the end goes whole", a254 + "\xE2\x82\xAC", 254},
        {"a letter that fits stays", std::string(253, 'a') + "\xD0\x96" + "z", 255},
        // Bytes that are no UTF-8 (a file name in another code page) are cut
        // at the capacity, not stepped back over.
        {"no UTF-8: cut at the capacity", std::string(300, '\xB8'), 255},
        {"stray continuation bytes behind ASCII", a254 + std::string(10, '\x80'), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSongRecord r;
        r.SetText(TSongField::Title, c.text);
        EXPECT_EQ(r.Text(TSongField::Title), c.text.substr(0, c.kept));
    }
}

} // namespace
} // namespace pellucon
