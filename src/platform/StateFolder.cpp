/*
 * Works out where the program's state lives and builds a folder path level by level; the two steps
 * are separate, so asking for the name creates nothing on disk.
 */
#include "platform/StateFolder.h"

#include "platform/IoError.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellucon {

namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    throw EInOutError(kIoFileNotFound, "$HOME");
}

} // namespace

std::string StateFolder()
{
    // A relative XDG_STATE_HOME is invalid and ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base = state && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
    return base + "/pellucon";
}

void MakePrivateFolders(const std::string& folder)
{
    // Starting at 1 skips the root slash: "/a/b" gives "/a", then "/a/b" once no slash is left,
    // since npos takes the whole string.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // The second slash of "/a//b" gives "/a/", already made, so it is skipped. EEXIST is
        // accepted whatever has the name; the stat below insists on a folder.
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            ThrowIoErrno(errno, part);
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        ThrowIoErrno(errno, folder);
    if (!S_ISDIR(st.st_mode))
        throw EInOutError(kIoAccessDenied, folder);
}

} // namespace pellucon
