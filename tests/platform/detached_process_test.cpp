/*
 * Starts real programs detached from the test and checks what reaches them, what is left of them
 * and which error a failed start reports. A small shell script stands in for the program and
 * writes its findings to a file, which the tests wait for and then compare.
 */
#include "platform/DetachedProcess.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <signal.h>
#include <thread>

namespace pellucon {
namespace {

using namespace std::chrono_literals;

// A program that writes down how it was started: its arguments (NUL after
// each), where its standard streams go and its session id, then leaves.
std::string WriteRecorder(const std::string& path)
{
    // The record is written under a temporary name and then renamed, so once the .out file exists
    // it is complete. For the session id, sed drops everything up to the last ") ", because a
    // program name with spaces would shift the fields; the fourth field left is the session.
    test::WriteBytes(path,
                     "#!/bin/sh\n"
                     "out=\"$0.out\"\n"
                     "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                     "session=$(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4)\n"
                     "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                     "  printf '%s\\n%s\\n' \"$streams\" \"$session\"; } > \"$out.tmp\"\n"
                     "mv \"$out.tmp\" \"$out\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path + ".out";
}

bool WaitFor(const std::function<bool()>& done)
{
    for (auto waited = 0ms; waited < 10s; waited += 10ms) {
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last look, in case it came true during the final sleep.
    return done();
}

TEST(DetachedProcess, ArgumentsArriveAsTheyAreInANewSessionWithoutStreamsAndAreReaped)
{
    test::TempDir dir;
    const std::string program = dir / "my \"player\" 'x'";
    const std::string out = WriteRecorder(program);
    const std::vector<std::string> argv = {program, "a b", "$(touch made)", "", "c;d `touch made`", "it's \"q\"*"};

    const DetachedStart started = StartDetached(argv);
    ASSERT_EQ(started.error, 0);
    ASSERT_GT(started.pid, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(out); }));

    const std::string record = test::ReadBytes(out);
    std::string expected;
    for (size_t i = 1; i < argv.size(); ++i)
        expected += argv[i] + '\0';
    // The session id equals the pid only if the program leads a session of its own.
    expected += "/dev/null\n/dev/null\n/dev/null\n" + std::to_string(started.pid) + "\n";
    EXPECT_EQ(record, expected);
    // Neither folder may hold "made", which a shell reading the arguments would have created.
    EXPECT_FALSE(std::filesystem::exists("made"));
    EXPECT_FALSE(std::filesystem::exists(dir / "made"));

    // Once it has ended, it is gone: no zombie answers for it.
    EXPECT_TRUE(WaitFor([&] { return ::kill(started.pid, 0) != 0 && errno == ESRCH; }));
}

TEST(DetachedProcess, AProgramNameIsLookedUpInThePath)
{
    test::TempDir dir;
    const std::string script = dir / "rec";
    const std::string out = WriteRecorder(script);
    // Only "sh" needs the search; the script is its argument, given by full path.
    const DetachedStart started = StartDetached({"sh", script, "one"});
    ASSERT_EQ(started.error, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(out); }));
    // The length is given because the text would otherwise end before its NUL.
    EXPECT_EQ(test::ReadBytes(out).substr(0, 4), std::string("one\0", 4));
}

TEST(DetachedProcess, WhatCannotStartSaysWhy)
{
    test::TempDir dir;
    test::WriteBytes(dir / "not-executable", "#!/bin/sh\n");
    // An empty argument list is refused like a program that is not found.
    const struct {
        std::vector<std::string> argv;
        int error;
    } cases[] = {
        {{dir / "missing"}, ENOENT},
        {{"pellucon-no-such-program-here"}, ENOENT},
        {{dir / "not-executable"}, EACCES},
        {{}, ENOENT},
    };
    for (const auto& c : cases) {
        const DetachedStart started = StartDetached(c.argv);
        EXPECT_EQ(started.error, c.error) << (c.argv.empty() ? "" : c.argv[0]);
        EXPECT_EQ(started.pid, -1);
    }
}

} // namespace
} // namespace pellucon
