// The lock that keeps two runs from writing into one folder at once: a second
// taker waits (and is told so), the lock leaves no file behind, and a killed
// holder gives it back.

#include "platform/FolderLock.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pellucon {
namespace {

using namespace std::chrono_literals;

TEST(FolderLock, SecondTakerWaitsForTheFirst)
{
    test::TempDir folder;
    int waited = 0;
    std::optional<TFolderLock> first;
    first.emplace(folder.path() + "/", [&] { ++waited; });
    EXPECT_TRUE(first->held());
    EXPECT_EQ(waited, 0);  // nobody else had it

    std::atomic<bool> taken{false}, told{false};
    std::thread second([&] {
        const TFolderLock lock(folder.path(), [&] { told = true; });
        EXPECT_TRUE(lock.held());
        taken = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!told && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(told);
    EXPECT_FALSE(taken);  // still waiting while the first holds it
    first.reset();
    second.join();
    EXPECT_TRUE(taken);
    // The folder's own descriptor carries the lock: no file was made.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FolderLock, KilledHolderGivesItBack)
{
    test::TempDir folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TFolderLock lock(folder.path(), {});
        const char byte = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');
    bool told = false;
    std::thread killer([&] {
        std::this_thread::sleep_for(100ms);
        ::kill(child, SIGKILL);
    });
    const TFolderLock lock(folder.path(), [&] { told = true; });
    killer.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(told);
    EXPECT_TRUE(lock.held());
}

// The writes into such a folder fail with their own errors, naming the file.
TEST(FolderLock, FolderThatCannotBeOpenedIsLeftUnlocked)
{
    test::TempDir folder;
    test::WriteBytes(folder / "file", "x");
    for (const std::string& path : {folder / "missing/", folder / "file/"}) {
        const TFolderLock lock(path, [] { FAIL() << "waited"; });
        EXPECT_FALSE(lock.held()) << path;
    }
}

} // namespace
} // namespace pellucon
