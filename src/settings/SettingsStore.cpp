/*
 * Reads and writes named values of a settings file, with integers and booleans kept as text. Reads
 * go through ReadText, which loads and parses the whole file each time, so no value is cached
 * between calls; the typed reads then fall back to the caller's default. Writes end in
 * WriteValues, which puts a batch into the lines now on disk and replaces the file once. Failures
 * on these paths come out as ERegistryException.
 */
#include "settings/SettingsStore.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/Paths.h"
#include "platform/SafeWriter.h"
#include "settings/IniDocument.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // sysconf answers -1 when it knows no limit, hence the fixed size instead.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 for a user without an entry too and leaves `found` null. The folder's
    // text lies in `buffer`, so it is copied into the result before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_dir)
        return found->pw_dir;
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder and its missing parents, each private to the user.
bool MakeFolders(const std::string& folder)
{
    if (IsFolder(folder))
        return true;
    // Works from the outermost folder inwards: "/a/b" makes "/a", then "/a/b". A part that ends in
    // "/" comes from a doubled slash and is skipped.
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0
            && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST was passed over above, though a plain file may hold the name; this look tells the two
    // apart.
    return IsFolder(folder);
}

// The whole file; none when it does not exist. Anything else that is not a
// readable regular file raises EInOutError (a FIFO would block the reader).
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        ThrowIoErrno(errno, path);
    }
    if (!S_ISREG(st.st_mode))
        throw EInOutError(kIoAccessDenied, path);
    File file;
    try {
        file = File::OpenRead(path);
    } catch (const EInOutError& e) {
        if (e.code() == kIoFileNotFound) // removed since the look above
            return std::nullopt;
        throw;
    }
    std::string bytes;
    // The size is only a hint for the reservation. The loop reads until nothing more comes, so a
    // file that has grown since is still read to its end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    int64_t offset = 0;
    while (std::size_t got = file.readSomeAt(offset, chunk, sizeof chunk)) {
        bytes.append(chunk, got);
        offset += static_cast<int64_t>(got);
    }
    return bytes;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// A value the file can hold as one name=value line that reads back the same.
bool IsStorable(const std::string& section, const NamedSettingText& value)
{
    const std::string& name = value.name;
    // These limits follow from how IniDocument reads a line: a "=" in the name would move the
    // split, and a name "[a" with the text "b]" would make "[a=b]", a header. Leading blanks are
    // refused because they are trimmed before the bracket is looked for.
    return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string::npos
        && !name.empty() && !HasLineBreak(name) && name.find('=') == std::string::npos
        && name.front() != '[' && name.front() != ' ' && name.front() != '\t'
        && !HasLineBreak(value.text);
}

[[noreturn]] void FailGet(const std::string& name)
{
    throw ERegistryException("Failed to get data for '" + name + "'");
}

[[noreturn]] void FailSet(const std::string& name)
{
    throw ERegistryException("Failed to set data for '" + name + "'");
}

} // namespace

std::string SettingsStore::DefaultFilePath()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The test for "/" turns down an empty variable as well. "/x" gives
    // "/x/pellucon/settings.ini".
    std::string folder = config && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    return folder + "/pellucon/settings.ini";
}

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

void SettingsStore::CreateFolder()
{
    std::string folder = FolderOf(filePath_);
    if (!MakeFolders(folder))
        throw ERegistryException("Failed to create key " + folder);
}

void SettingsStore::Open() { CreateFolder(); }

bool SettingsStore::IsCreated() { return ReadBool(kSettingsSection, "created", false); }

std::optional<std::string> SettingsStore::ReadText(const std::string& section, const std::string& name)
{
    std::optional<std::string> bytes;
    // Whatever goes wrong while reading becomes the one exception type callers have to expect; a
    // missing file is no failure and gives no value.
    try {
        bytes = ReadWholeFile(filePath_);
    } catch (...) {
        FailGet(name);
    }
    if (!bytes)
        return std::nullopt;
    std::optional<std::string> text = IniDocument::Parse(*bytes).find(section, name);
    if (text) {
        // A value ends at its first zero byte: "ab", a zero and "cd" read as "ab".
        std::size_t zero = text->find('\0');
        if (zero != std::string::npos)
            text->resize(zero);
    }
    return text;
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& def)
{
    std::optional<std::string> text = ReadText(section, name);
    // A line "name=" is a value, so it gives the empty text and not the default.
    return text ? *text : def;
}

int32_t SettingsStore::ReadInteger(const std::string& section, const std::string& name, int32_t def)
{
    std::optional<std::string> text = ReadText(section, name);
    if (!text)
        return def;
    // A text that is no integer, or one out of range, gives the default just like a missing value.
    return ParseInteger(*text).value_or(def);
}

bool SettingsStore::ReadBool(const std::string& section, const std::string& name, bool def)
{
    // Any number but 0 is true, -1 included; a word such as "true" does not parse and gives the
    // default.
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

std::optional<int32_t> SettingsStore::ParseInteger(const std::string& text)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    int64_t number = 0;
    // "0x4E4" runs through 4, 78 and 1252. A bare "0x" is too short for this branch and fails
    // below at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (std::size_t i = 2; i < text.size(); ++i) {
            char c = text[i];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return std::nullopt;
            number = number * 16 + digit;
            // Checking after each digit keeps the 64-bit sum from overflowing, however long the
            // text. "0x7FFFFFFF" is the largest accepted; hexadecimal has no negative form.
            if (number > kMax)
                return std::nullopt;
        }
        return static_cast<int32_t>(number);
    }
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    // An empty text or a sign alone is no number.
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        number = number * 10 + (text[i] - '0');
        // The bound is 2147483648, one above the largest int32_t, so that "-2147483648" gets
        // through. Without a minus that number is turned down after the loop.
        if (number > -kMin)
            return std::nullopt;
    }
    if (negative)
        number = -number;
    if (number > kMax)
        return std::nullopt;
    return static_cast<int32_t>(number);
}

std::string SettingsStore::IntegerText(int32_t value) { return std::to_string(value); }

std::string SettingsStore::BoolText(bool value) { return value ? "1" : "0"; }

void SettingsStore::WriteString(const std::string& section, const std::string& name,
                                const std::string& value)
{
    WriteValues(section, {{name, value}});
}

void SettingsStore::WriteInteger(const std::string& section, const std::string& name, int32_t value)
{
    WriteValues(section, {{name, IntegerText(value)}});
}

void SettingsStore::WriteBool(const std::string& section, const std::string& name, bool value)
{
    WriteValues(section, {{name, BoolText(value)}});
}

// Writes the values up to the first one the file cannot hold, then raises for that one. With three
// values and a bad second, the first is stored, the error names the second and the third is not
// tried. An empty batch touches nothing.
void SettingsStore::WriteValues(const std::string& section, const std::vector<NamedSettingText>& values)
{
    std::size_t storable = 0;
    while (storable < values.size() && IsStorable(section, values[storable]))
        ++storable;
    if (storable > 0) {
        // Outside the try block, so that a failure here keeps its own message, which names the
        // folder.
        CreateFolder();
        try {
            // The file is read afresh for each batch, so lines changed on disk since the last
            // write are kept. A missing file starts as an empty document.
            std::optional<std::string> old = ReadWholeFile(filePath_);
            IniDocument doc = IniDocument::Parse(old ? *old : std::string());
            // Later values win: a name given twice in a batch rewrites its own line.
            for (std::size_t i = 0; i < storable; ++i)
                doc.set(section, values[i].name, values[i].text);
            ReplaceFile(doc.text());
        } catch (...) {
            // The file was left as it was: nothing of the batch was written.
            FailSet(values.front().name);
        }
    }
    if (storable < values.size())
        FailSet(values[storable].name);
}

void SettingsStore::ReplaceFile(const std::string& bytes)
{
    // A settings file that links to the user's own copy stays a link: the
    // file it points to is replaced, and keeps its permissions. A new one is
    // private to the user.
    SafeWriteOptions options;
    options.newFileMode = 0600;
    options.stepHook = replaceHook_;
    SafeWriter writer(filePath_, std::move(options));
    writer.Write(bytes);
    writer.Commit();
}

} // namespace pellucon
