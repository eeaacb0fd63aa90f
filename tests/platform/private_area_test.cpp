#include "platform/PrivateArea.h"

#include "support/ScopedTmpDir.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pellucon {
namespace {

// The byte at place k of the test's pattern.
unsigned char PatternAt(uint64_t k) { return static_cast<unsigned char>((k * 131 + k / 977) & 0xFF); }

// Appends grow the area past several blocks and mappings; every byte read,
// mapped or still collected, is what was appended, bytes changed through the mapping stay changed when
// the mapping grows, and the file has no name at any time.
TEST(PrivateArea, GrowsUnderOneMappingAndKeepsChanges)
{
    test::TempDir dir;
    test::ScopedTmpDir tmp(dir.path());
    TPrivateArea area("pellucon-area-", true);
    EXPECT_EQ(area.path().rfind(dir.path() + "/pellucon-area-", 0), 0u) << area.path();

    std::string piece;
    uint64_t next = 0;
    const auto appendPiece = [&](std::size_t n) {
        piece.clear();
        for (std::size_t k = 0; k < n; ++k)
            piece.push_back(static_cast<char>(PatternAt(next + k)));
        EXPECT_EQ(area.Append(piece.data(), piece.size()), next);
        next += n;
    };
    appendPiece(10);
    unsigned char* mapped = area.Mapped();
    ASSERT_NE(mapped, nullptr);
    mapped[3] = 0xAB;  // changed in place
    // Past the first mapping (1 MB) and its doubling, in pieces that do not
    // fall on block boundaries, with a look between them.
    for (int round = 0; round < 40; ++round) {
        appendPiece(100003);
        // Read without a write: from what is collected, or from the mapping.
        for (const uint64_t place : {next - 5, next - 100003}) {
            const auto [from, end] = area.From(place);
            ASSERT_GE(end - from, 5);
            ASSERT_EQ(*from, PatternAt(place)) << round;
        }
        mapped = area.Mapped();
        ASSERT_EQ(mapped[next - 1], PatternAt(next - 1)) << round;
    }
    EXPECT_EQ(area.size(), next);
    EXPECT_EQ(mapped[3], 0xAB);
    for (uint64_t k = 0; k < next; ++k) {
        if (k != 3 && mapped[k] != PatternAt(k)) {
            ADD_FAILURE() << "byte " << k;
            break;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    TPrivateArea moved = std::move(area);
    EXPECT_EQ(moved.Mapped()[next - 1], PatternAt(next - 1));
}

} // namespace
} // namespace pellucon
