// What every program does before any work: --help, -h and --version without
// a display, and the window's refusal to start when there is no display.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucon {
namespace {

struct ProgramCase {
    const char* path;
    const char* name;
    const char* usage;  // the help text's first line
};

const ProgramCase kPrograms[] = {
    {PELLUCON_LIST_PROGRAM, "pellucon-list", "Usage: pellucon-list [options] FOLDER\n"},
    {PELLUCON_TAG_PROGRAM, "pellucon-tag", "Usage: pellucon-tag [--json] FILE...\n"},
#ifdef PELLUCON_WINDOW_PROGRAM
    {PELLUCON_WINDOW_PROGRAM, "pellucon", "Usage: pellucon [FOLDER | FILE]\n"},
#endif
};

// No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM.
std::vector<std::string> NoDisplayEnvironment(const test::TempDir& home)
{
    return {"PATH=/usr/bin:/bin", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + (home / "config"),
            "LC_ALL=C"};
}

TEST(Programs, HelpAndVersionNeedNoDisplay)
{
    test::TempDir home;
    for (const ProgramCase& p : kPrograms) {
        SCOPED_TRACE(p.name);
        for (const char* option : {"--help", "-h"}) {
            const test::ProgramResult r = test::RunProgram({p.path, option}, NoDisplayEnvironment(home), home.path());
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out.rfind(p.usage, 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
        const test::ProgramResult v = test::RunProgram({p.path, "--version"}, NoDisplayEnvironment(home), home.path());
        EXPECT_EQ(v.exitCode, 0);
        EXPECT_EQ(v.out, std::string(p.name) + " " PELLUCON_VERSION "\n");
        EXPECT_EQ(v.err, "");
    }
}

// A text that cannot reach standard output is a failure, not a silent exit 0.
TEST(Programs, HelpAndVersionThatCannotBeWrittenFail)
{
    test::TempDir home;
    for (const ProgramCase& p : kPrograms) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(p.name) + " " + option);
            const test::ProgramResult r =
                test::RunProgram({p.path, option}, NoDisplayEnvironment(home), home.path(), {"/dev/full", false});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, std::string(p.name) + ": cannot write to standard output: Disk full.\n");
        }
    }
}

// A file size limit (ulimit -f) makes a write fail like a full disk; it
// never kills a program with SIGXFSZ in the middle of it.
TEST(Programs, FileSizeLimitIsAWriteErrorNotAKill)
{
    test::TempDir home;
    for (const ProgramCase& p : kPrograms) {
        SCOPED_TRACE(p.name);
        std::vector<std::string> args = {p.path, "--help"};
        std::vector<std::string> env = NoDisplayEnvironment(home);
        std::vector<char*> argv = test::ArgvPointers(args), envp = test::ArgvPointers(env);
        const std::string out = home / "out";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The help text goes into a file that may take one byte of it
            // (none at all would stop a sanitizer's runtime, which writes a
            // file of its own before main); standard error is no file, so no
            // limit applies to it.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open("/dev/null", O_WRONLY);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
                ::_exit(126);
            const rlimit oneByte{1, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &oneByte);
            ::signal(SIGXFSZ, SIG_DFL);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    }
}

#ifdef PELLUCON_WINDOW_PROGRAM
TEST(Programs, WindowWithoutDisplaySaysHowToStart)
{
    test::TempDir home;
    const test::ProgramResult r = test::RunProgram({PELLUCON_WINDOW_PROGRAM}, NoDisplayEnvironment(home), home.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("pellucon: no display found. Start Pellucon from a terminal on your desktop:\n", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("  xvfb-run -a pellucon\n"), std::string::npos) << r.err;

    // A display that no server answers: the same advice instead of an abort.
    std::vector<std::string> env = NoDisplayEnvironment(home);
    env.push_back("DISPLAY=:9999");
    const test::ProgramResult unreachable = test::RunProgram({PELLUCON_WINDOW_PROGRAM}, env, home.path());
    EXPECT_EQ(unreachable.exitCode, 2);
    EXPECT_NE(unreachable.err.find("pellucon: the display cannot be opened. Start Pellucon"), std::string::npos)
        << unreachable.err;
}

// A place that cannot be opened, a second one or an option Qt does not take
// is a usage error before any window opens.
TEST(Programs, WindowRefusesWhatItCannotOpen)
{
    test::TempDir home;
    std::vector<std::string> env = NoDisplayEnvironment(home);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(::mkfifo((home / "pipe.mp3").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"no-such-folder"}, "pellucon: no such folder or file: no-such-folder\n"},
        {{"pipe.mp3"}, "pellucon: pipe.mp3 is neither a folder nor a file\n"},
        {{"config", "config"}, "pellucon: only one FOLDER or FILE may be given\n"},
        {{"--frobnicate"}, "pellucon: unknown argument --frobnicate\n"},
        {{""}, "pellucon: FOLDER or FILE must not be empty\n"},
        // A name that would steer the terminal is shown escaped.
        {{"bad\x1B[31mred"}, "pellucon: no such folder or file: bad\\x1B[31mred\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {PELLUCON_WINDOW_PROGRAM};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramResult r = test::RunProgram(args, env, home.path());
        EXPECT_EQ(r.exitCode, 2) << c.error;
        EXPECT_NE(r.err.find(c.error + "Usage: pellucon [FOLDER | FILE]\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
    }
}

// A folder or a file that is there opens the window, Qt's own options
// beside it: the program is still running when it is ended.
TEST(Programs, WindowOpensAtAFolderOrAFile)
{
    test::TempDir home;
    std::filesystem::create_directories(home / "music");
    { std::ofstream(home / "music/song.mp3"); }
    for (const std::string& place : std::vector<std::string>{"music", "music/song.mp3", home / "music"}) {
        SCOPED_TRACE(place);
        std::vector<std::string> args = {PELLUCON_WINDOW_PROGRAM, "-platform", "offscreen", place};
        std::vector<std::string> env = NoDisplayEnvironment(home);
        std::vector<char*> argv = test::ArgvPointers(args), envp = test::ArgvPointers(env);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null < 0 || ::chdir(home.path().c_str()) != 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0)
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 20 && ended == 0; ++i) {
            ::usleep(50'000);
            ended = ::waitpid(child, &status, WNOHANG);
        }
        EXPECT_EQ(ended, 0) << "ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (ended == 0) {
            ::kill(child, SIGTERM);
            ::waitpid(child, &status, 0);
        }
    }
}
#endif

} // namespace
} // namespace pellucon
