// A batch of opens and reads through the thread's ring answers what the
// same calls answer one by one: descriptors that read the same bytes, the
// same errors, short reads at the end, more calls than the ring holds.

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/IoRing.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellucon {
namespace {

TEST(IoRing, BatchAnswersWhatPlainCallsAnswer)
{
    TIoRing* ring = TIoRing::OfThisThread();
    if (!ring)
        GTEST_SKIP() << "no io_uring on this system";
    test::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    test::WriteBytes(dir.path() + "/song", bytes);
    ::mkdir((dir.path() + "/sub").c_str(), 0755);
    ::mkfifo((dir.path() + "/fifo").c_str(), 0644);
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    // More opens than the ring's entries: taken in several rounds.
    struct Case {
        const char* name;
        int error;  // 0: opens
    };
    const std::vector<Case> cases = {{"song", 0}, {"missing", ENOENT}, {"sub", 0}, {"fifo", 0}, {"song/x", ENOTDIR}};
    std::vector<TRingOpen> opens;
    for (int round = 0; round < 30; ++round)
        for (const Case& c : cases)
            opens.push_back({folder, c.name, TFolderHandle::kReadOpenFlags, 0});
    ring->OpenAll(opens);
    for (std::size_t k = 0; k < opens.size(); ++k) {
        const Case& c = cases[k % cases.size()];
        SCOPED_TRACE(c.name);
        if (c.error != 0) {
            EXPECT_EQ(opens[k].result, -c.error);
            continue;
        }
        ASSERT_GE(opens[k].result, 0);
        // Opened without waiting for a writer, as the plain open does.
        EXPECT_NE(::fcntl(opens[k].result, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(opens[k].result, F_GETFD) & FD_CLOEXEC, 0);
    }

    const int song = opens[0].result;
    const int sub = opens[2].result;
    char head[128], tail[512], past[16], whole[6000], none[8];
    std::vector<TRingRead> reads = {
        {song, head, sizeof head, 0, 0},
        {song, tail, sizeof tail, 5000 - 128, 0},   // short: the file ends
        {song, past, sizeof past, 9000, 0},         // beyond the end
        {song, whole, sizeof whole, 0, 0},
        {sub, none, sizeof none, 0, 0},             // a folder
        {-1, none, sizeof none, 0, 0},
    };
    ring->ReadAll(reads);
    EXPECT_EQ(reads[0].result, 128);
    EXPECT_EQ(std::string(head, 128), bytes.substr(0, 128));
    EXPECT_EQ(reads[1].result, 128);
    EXPECT_EQ(std::string(tail, 128), bytes.substr(5000 - 128));
    EXPECT_EQ(reads[2].result, 0);
    EXPECT_EQ(reads[3].result, 5000);
    EXPECT_EQ(std::string(whole, 5000), bytes);
    EXPECT_EQ(reads[4].result, -EISDIR);
    EXPECT_EQ(reads[5].result, -EBADF);

    for (const TRingOpen& open : opens)
        if (open.result >= 0)
            ::close(open.result);
    ::close(folder);
}

// A descriptor opened elsewhere gets the checks of the plain open.
TEST(IoRing, AdoptedDescriptorIsCheckedAsAnOpen)
{
    test::TempDir dir;
    test::WriteBytes(dir.path() + "/song", std::string(300, 's'));
    ::mkfifo((dir.path() + "/fifo").c_str(), 0644);
    const TFolderHandle folder(dir.path() + "/");
    int64_t size = 0;
    const File file =
        folder.AdoptRead("song", ::openat(folder.fd(), "song", TFolderHandle::kReadOpenFlags), size);
    EXPECT_EQ(size, 300);
    EXPECT_EQ(file.path(), dir.path() + "/song");
    try {
        folder.AdoptRead("fifo", ::openat(folder.fd(), "fifo", TFolderHandle::kReadOpenFlags), size);
        ADD_FAILURE() << "a fifo was taken as a song";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), kIoAccessDenied);
        EXPECT_EQ(error.path(), dir.path() + "/fifo");
    }
}

} // namespace
} // namespace pellucon
