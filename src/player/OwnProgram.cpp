/*
 * Finds the file a command word would run and tells whether a given file is this program. The
 * search follows the shell's rules for PATH; the comparison goes by the file's identity first and
 * by its resolved name second. Both only look at the file system and run nothing.
 */
#include "player/OwnProgram.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace pellucon {

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string DefaultSearchPath()
{
    const size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0)
        return "/bin:/usr/bin";
    // The size confstr reports includes the closing zero byte, which the resize below drops.
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    path.resize(size - 1);
    return path;
}

std::string RealName(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace

std::string FindProgramFile(const std::string& word, const char* searchPath)
{
    if (word.empty())
        return {};
    if (word.find('/') != std::string::npos)
        return IsExecutableFile(word) ? word : std::string();
    // Null means the system's default path. An empty string is not null: it holds one empty entry,
    // the current folder.
    const std::string folders = searchPath ? std::string(searchPath) : DefaultSearchPath();
    size_t begin = 0;
    while (true) {
        const size_t end = folders.find(':', begin);
        std::string folder = folders.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // An empty entry stands for the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + word;
        if (IsExecutableFile(candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        begin = end + 1;
    }
}

bool IsPelluconProgram(const std::string& file, const std::string& ownExecutable)
{
    struct stat target {};
    struct stat own {};
    if (::stat(file.c_str(), &target) != 0)
        return false;
    // Device and inode together identify a file, so a hard or symbolic link to the running
    // executable matches under any name.
    if (::stat(ownExecutable.c_str(), &own) == 0 && own.st_dev == target.st_dev && own.st_ino == target.st_ino)
        return true;
    const std::string real = RealName(file);
    const size_t slash = real.find_last_of('/');
    // Another copy counts by its name once links are resolved. When realpath fails the name is
    // empty and does not match.
    return std::string_view(real).substr(slash == std::string::npos ? 0 : slash + 1) == "pellucon";
}

} // namespace pellucon
