#pragma once
// Runs a built program as a child process, with its own environment, its
// standard output and error captured in files, and answers what it printed
// and how it ended. No Qt, so every layer's program tests may use it.

#include "support/TestFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pellucon::test {

struct ProgramResult {
    int exitCode = -1;   // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::vector<char*> ArgvPointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// Where standard output goes instead of the captured file (result.out is
// then empty), and whether standard error is closed instead of captured.
struct ProgramStreams {
    std::string out;
    bool closeErr = false;
};

// args[0] is the program's path. Standard input is /dev/null.
inline ProgramResult RunProgram(std::vector<std::string> args, std::vector<std::string> env,
                                const std::string& cwd, const ProgramStreams& streams = {})
{
    TempDir capture;
    const std::string outPath = capture / "out", errPath = capture / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    WriteBytes(errPath, "");
    posix_spawn_file_actions_addopen(&actions, 1, streams.out.empty() ? outPath.c_str() : streams.out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (streams.closeErr)
        posix_spawn_file_actions_addclose(&actions, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, ArgvPointers(args).data(),
                                 ArgvPointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramResult result;
    if (rc != 0) {
        result.err = "cannot start " + args[0];
        return result;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = streams.out.empty() ? ReadBytes(outPath) : "";
    result.err = ReadBytes(errPath);
    return result;
}

} // namespace pellucon::test
