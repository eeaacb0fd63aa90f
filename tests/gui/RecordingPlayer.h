#pragma once
// A player program for Play's tests: it writes its arguments, a NUL after
// each, to a file beside it. Its folder's name needs quoting in a player path.

#include "support/TestFiles.h"

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace pellucon::test {

struct RecordingPlayer {
    explicit RecordingPlayer(const std::string& root)
        : program(root + "/my \"player\" dir/rec")
        , out(program + ".argv")
    {
        WriteBytes(program, "#!/bin/sh\n"
                            "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$0.tmp\"\n"
                            "mv \"$0.tmp\" \"$0.argv\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // The program as a player path names it: quoted.
    std::string Command() const { return "'" + program + "'"; }

    // The arguments of the next start (it runs detached: waited for).
    std::vector<std::string> Arguments()
    {
        if (!QTest::qWaitFor([&] { return std::filesystem::exists(out); }, 10000))
            return {"(never started)"};
        const std::string bytes = ReadBytes(out);
        std::filesystem::remove(out);
        std::vector<std::string> args;
        for (size_t begin = 0, end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1)
            args.push_back(bytes.substr(begin, end - begin));
        return args;
    }

    std::string program;
    std::string out;
};

} // namespace pellucon::test
