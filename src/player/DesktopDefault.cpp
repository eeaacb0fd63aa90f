/*
 * Finds the default program for a song by reading the desktop's own list files. SongMimeType turns
 * a file name into a type; DefaultApplicationFor then builds the folders and list names from the
 * environment, reads the lists in order of precedence and returns the first entry that is
 * installed. Nothing is cached, so each call sees the files as they are at that moment. A list
 * that cannot be read becomes empty text and so offers no entries.
 */
#include "player/DesktopDefault.h"

#include "platform/File.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

namespace pellucon {

namespace {

// A mimeapps.list is a few kilobytes; more is not read.
constexpr std::size_t kMostRead = 1 << 20;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Empty parts are dropped: "a;;b;" gives "a" and "b". Capping end at the text's size takes in a
// last part with no separator after it; begin then passes the size and the loop ends.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find(separator, begin), text.size());
        if (end > begin)
            parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

std::string Variable(const EnvironmentLookup& environment, const char* name)
{
    // An empty function and an unset variable both read as empty text, so callers test for that
    // alone.
    const char* value = environment ? environment(name) : nullptr;
    return value ? std::string(value) : std::string();
}

// A folder list variable, or its default when it is empty.
std::vector<std::string> Folders(const EnvironmentLookup& environment, const char* name, const char* fallback)
{
    const std::string value = Variable(environment, name);
    return Split(value.empty() ? fallback : value, ':');
}

// The file's text, or empty when it cannot be read (never waited for: a
// fifo or a device is refused by the open).
std::string ReadSmallFile(const std::string& path)
{
    try {
        const File file = File::OpenRead(path);
        std::string text(static_cast<size_t>(std::min<int64_t>(file.size(), kMostRead)), '\0');
        // Cut to what was really read, so that a file that shrank after its size was taken leaves
        // no zero bytes at the end.
        text.resize(file.readSomeAt(0, text.data(), text.size()));
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

// The entries of `key` in the [Default Applications] group of a list.
std::vector<std::string> DefaultsIn(const std::string& list, const std::string& key)
{
    bool inGroup = false;
    for (std::string line : Split(list, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Any other group header switches the flag off again, so keys of the same name in
            // other groups are passed over.
            inGroup = line == "[Default Applications]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole name is erased.
        name.erase(name.find_last_not_of(" \t") + 1);
        // The first line with the key decides for this file, even when its value is empty; later
        // ones are not merged in.
        if (name == key)
            return Split(line.substr(eq + 1), ';');
    }
    return {};
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string SongMimeType(const std::string& song)
{
    // Looking for a dot or a slash at once keeps a dot in a folder's name from counting: in
    // "my.mp3/song" the last match is the slash, so there is no type.
    const size_t dot = song.find_last_of("./");
    if (dot == std::string::npos || song[dot] != '.')
        return {};
    const std::string extension = Lower(song.substr(dot + 1));
    if (extension == "mp3")
        return "audio/mpeg";
    if (extension == "vqf")
        return "audio/x-vqf";
    return {};
}

std::string DefaultApplicationFor(const std::string& mimeType, const EnvironmentLookup& environment)
{
    const std::string home = Variable(environment, "HOME");
    std::string configHome = Variable(environment, "XDG_CONFIG_HOME");
    if (configHome.empty())
        configHome = home + "/.config";
    std::string dataHome = Variable(environment, "XDG_DATA_HOME");
    if (dataHome.empty())
        dataHome = home + "/.local/share";

    std::vector<std::string> listFolders = {configHome};
    for (const std::string& folder : Folders(environment, "XDG_CONFIG_DIRS", "/etc/xdg"))
        listFolders.push_back(folder);
    std::vector<std::string> applicationFolders = {dataHome + "/applications"};
    for (const std::string& folder : Folders(environment, "XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        applicationFolders.push_back(folder + "/applications");
    // The application folders serve twice: as the last places to look for lists, and as the places
    // where a named entry must exist.
    for (const std::string& folder : applicationFolders)
        listFolders.push_back(folder);

    std::vector<std::string> names;
    // "KDE:GNOME" gives kde-mimeapps.list, gnome-mimeapps.list and then the common list, all tried
    // in one folder before the next folder.
    for (const std::string& desktop : Split(Variable(environment, "XDG_CURRENT_DESKTOP"), ':'))
        names.push_back(Lower(desktop) + "-mimeapps.list");
    names.push_back("mimeapps.list");

    const auto installed = [&](const std::string& entry) {
        return std::any_of(applicationFolders.begin(), applicationFolders.end(),
                           [&](const std::string& folder) { return IsFile(folder + "/" + entry); });
    };
    for (const std::string& folder : listFolders) {
        for (const std::string& name : names) {
            for (const std::string& entry : DefaultsIn(ReadSmallFile(folder + "/" + name), mimeType)) {
                // An entry must be a plain file name. One that is not installed does not end the
                // search: the next entry, list or folder may still supply one.
                if (entry.find('/') == std::string::npos && installed(entry))
                    return entry;
            }
        }
    }
    return {};
}

} // namespace pellucon
