#include "tags/SongRename.h"

#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "text/NameText.h"

#include <sys/stat.h>

namespace pellucon {

namespace {

// Two names of one file: a hard link, or a name that differs only in letter
// case on a file system that ignores case.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool RenameAttempted(TRenameOutcome outcome)
{
    return outcome != TRenameOutcome::NotAsked && outcome != TRenameOutcome::NoName &&
           outcome != TRenameOutcome::NoSongText;
}

bool KeptOldName(TRenameOutcome outcome)
{
    return outcome == TRenameOutcome::NameTaken || outcome == TRenameOutcome::NameNotMade ||
           outcome == TRenameOutcome::NoSongText;
}

std::string KeptNameReason(TRenameOutcome outcome, bool withArtist)
{
    switch (outcome) {
    case TRenameOutcome::NameTaken: return "the new name is taken";
    case TRenameOutcome::NameNotMade: return "the new name cannot be made";
    case TRenameOutcome::NoSongText: return withArtist ? "no artist or title to name it after" : "no title to name it after";
    default: return {};
    }
}

bool HasSongText(std::string_view title, std::string_view artist, bool withArtist)
{
    auto hasText = [](std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; };
    return hasText(title) || (withArtist && hasText(artist));
}

const char* LowerCaseExtension(TSongFileType type)
{
    switch (type) {
    case TSongFileType::MP3: return ".mp3";
    case TSongFileType::VQF: return ".vqf";
    default: return "";
    }
}

std::string ProposedFileName(TSongFileType type, std::string_view title, std::string_view artist,
                             const TRenameRule& rule)
{
    const std::string base = ComposeFileName(std::string(title), std::string(artist), rule.withArtist,
                                             rule.decodeCyrillic);
    if (base.empty() || type == TSongFileType::Neither)
        return {};
    return base + LowerCaseExtension(type);
}

std::string RenameTarget(const std::string& path, TSongFileType type, std::string_view title,
                         std::string_view artist, const TRenameRule& rule)
{
    const std::string name = ProposedFileName(type, title, artist, rule);
    if (name.empty())
        return {};
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

TRenameResult RenameSong(const std::string& from, const std::string& to)
{
    if (from == to)
        return {TRenameOutcome::AlreadyNamed};
    // A NUL byte (from a VQF text) would cut the name short behind the system's back.
    if (to.find('\0') != std::string::npos)
        return {TRenameOutcome::NameNotMade, kIoInvalidFilename};
    try {
        if (RenameNoReplace(from, to))
            return {TRenameOutcome::Renamed};
    } catch (const EInOutError& error) {
        return {TRenameOutcome::NameNotMade, error.code()};
    }
    if (SameFile(from, to)) {
        // The name is the file's own (a hard link, or a file system that
        // ignores letter case). Where only the case differs, such a file
        // system still takes the new spelling; no other file is involved.
        if (UpCaseAscii(from) == UpCaseAscii(to)) {
            try {
                RenameReplacing(from, to);
            } catch (const EInOutError&) {
            }
        }
        return {TRenameOutcome::AlreadyNamed};
    }
    return {TRenameOutcome::NameTaken};
}

} // namespace pellucon
