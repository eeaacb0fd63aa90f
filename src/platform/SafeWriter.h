#pragma once
// The one way the program writes a file whole (the settings file, the song
// lists, the link files, the copy of a rewritten song): the new contents go
// into a new file in the target's folder, unnamed where the file system allows
// it; when complete it is flushed, takes the target's name by a rename and the
// folder is flushed. A crash at any moment leaves the old file or the new one,
// never half a file. Where the write goes follows ResolveWriteTarget: a link is
// followed only when it is the user's own, and a replaced file keeps its owner,
// group and permissions.

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

// The steps of a write, in order; a test hook sees each one done.
enum class SafeWriteStep {
    TempCreated,   // the new file exists, empty (unnamed, or under its temporary name)
    TempWritten,   // the caller has written everything (Commit started)
    TempSynced,    // the new file's contents are on the disk
    Linked,        // it has a temporary name beside the target (only when it replaces one)
    Renamed,       // it has the target's name
    FolderSynced,  // the folder's entries are on the disk
};

struct SafeWriteOptions {
    // Permissions of a file that does not exist yet; the umask applies.
    unsigned newFileMode = 0666;
    // A documented temporary name instead of an unnamed file: given the
    // target's file name, answers the name of the copy in the same folder.
    // The copy is created exclusively (an existing file of that name is never
    // touched: "I/O error 17") and removed when the write fails.
    std::function<std::string(const std::string& targetName)> temporaryName;
    // An unnamed new file where the file system has them; false names it
    // from the start, as on a file system without them.
    bool unnamed = true;
    // Starts the disk writes every this many bytes, so that the final flush
    // has little left to wait for; 0 for never.
    int64_t writeBehind = 4 << 20;
    // For tests: called after each step; an exception thrown from it acts as a
    // failure of that step, a process that dies in it as a crash there.
    std::function<void(SafeWriteStep)> stepHook;
};

class SafeWriter {
public:
    // Resolves the target and creates the new file; EInOutError naming path.
    explicit SafeWriter(const std::string& path, SafeWriteOptions options = {});
    // Without Commit the new file goes and the target stays as it was.
    ~SafeWriter();
    SafeWriter(SafeWriter&& other) noexcept;
    SafeWriter& operator=(SafeWriter&& other) noexcept;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    // The file that is replaced: path, or where its links lead.
    const std::string& targetPath() const { return targetPath_; }
    // Whether the target existed when the writer was made.
    bool targetExisted() const { return targetExisted_; }

    // Appends to the new file; a short write is "Disk full".
    void Write(std::string_view bytes);
    // The new file itself, for positioned writes (errors name path).
    File& file() { return file_; }

    // Flushes the new file, puts it in the target's place and flushes the folder.
    void Commit();
    // Commits several writers with one wait for the disk where the file
    // system allows it: every file's writes are started before the first
    // flush is waited for. A failure leaves the writers not yet renamed
    // uncommitted.
    static void CommitAll(std::vector<SafeWriter>& writers);

private:
    void Step(SafeWriteStep step);
    void CreateUnnamed(unsigned mode);
    void CreateNamed(unsigned mode);
    void KeepOwnerAndMode();
    void StartWriteOut() noexcept;
    void Flush();
    void LinkIn();
    void FlushFolder();
    void Discard() noexcept;

    std::string path_;         // as the caller named it: messages name it
    std::string targetPath_;
    std::string targetName_;
    bool targetExisted_ = false;
    unsigned targetMode_ = 0, targetUid_ = 0, targetGid_ = 0;
    int folder_ = -1;          // the target's folder, held open
    bool folderReadable_ = false;
    File file_;
    std::string tempName_;     // the new file's name in the folder while it has one
    bool unnamed_ = false;
    bool committed_ = false;
    int64_t written_ = 0;
    int64_t writtenOut_ = 0;   // bytes whose disk writes were started
    SafeWriteOptions options_;
};

// Whether the file a write of path would replace exists and holds exactly
// bytes; the link rule of ResolveWriteTarget applies (its errors raise).
bool FileHolds(const std::string& path, std::string_view bytes);

class TFolderHandle;
// The same for the file name of a folder held open: opened by its name in the
// folder, without the whole path being looked up. A link or anything but a
// regular file is taken by the path form, with its rule and its errors.
bool FileHolds(const TFolderHandle& folder, const std::string& name, std::string_view bytes);

// Writes path whole through a SafeWriter unless it already holds exactly
// bytes (then nothing is written: a list made again into the same folder does
// not rewrite its unchanged files). The link rule applies either way.
// Answers whether the file was written.
bool WriteFileIfChanged(const std::string& path, std::string_view bytes, SafeWriteOptions options = {});

} // namespace pellucon
