#pragma once
// One folder's entries, in the order the file system lists them (not sorted),
// without "." and "..". Links are resolved once: a link to a file is a file,
// a link to a folder is reported as such and never followed further. Kinds
// come from the listing itself where the file system gives them; an entry is
// looked at (one fstatat) only when it does not, and for links.

#include "platform/File.h"

#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

namespace pellucon {

enum class TEntryKind {
    Directory,      // a real folder (not a symbolic link)
    LinkToFolder,   // a symbolic link whose target is a folder
    File,           // a regular file, or a symbolic link to one
    Other,          // fifo, socket, device, dangling or looping link
};

struct TListedEntry {
    std::string name;   // the file system's bytes
    TEntryKind kind = TEntryKind::Other;
    // For a link to a file: the target's size. For a regular file the listing
    // itself tells no size (-1): whoever opens the file takes the size from
    // the open file, which saves a look per file that is never opened.
    int64_t size = -1;
};

// Lists folder (a path, with or without a trailing "/"). A folder that cannot
// be opened or read raises EInOutError naming folder.
std::vector<TListedEntry> ListFolder(const std::string& folder);

class TFolderHandle;
// The same, and the folder stays open in handle for opening its files
// (folder ends in "/").
std::vector<TListedEntry> ListFolder(const std::string& folder, std::shared_ptr<const TFolderHandle>& handle);

// Lists the sub-folder name of parent, opened relative to parent's
// descriptor and never through a link: what is listed is the folder that
// stands in parent under that name now, whatever the path of parent names
// meanwhile. The folder stays open in handle (its path is parent's + name +
// "/"). Answers false, listing nothing, when name is no folder any more (a
// link or a file put in its place). A folder that cannot be opened or read
// raises EInOutError naming its path.
bool ListSubFolder(const TFolderHandle& parent, const std::string& name, std::vector<TListedEntry>& entries,
                   std::shared_ptr<const TFolderHandle>& handle);

// A folder held open so that its files are opened by name, without the
// whole path being looked up again for each of them. Opening its files is
// safe from several threads at once. A folder that cannot be opened is no
// error here: each of its files then fails to open with that folder's error.
class TFolderHandle {
public:
    explicit TFolderHandle(std::string path);   // path ends in "/"
    TFolderHandle(std::string path, int fd);     // takes an open descriptor of it
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    ~TFolderHandle();

    const std::string& path() const { return path_; }
    // The folder's descriptor, for opening its entries by name; -1 when the
    // folder could not be opened.
    int fd() const { return fd_; }

    // Opens the regular file name of this folder read-only and answers its
    // size. Anything but a regular file (a folder, a fifo) is refused as
    // access denied without being read. Failures raise EInOutError naming
    // path() + name.
    File OpenRead(const std::string& name, int64_t& size) const;
    // The open flags of OpenRead, for an open made elsewhere (a batch of
    // them handed to the kernel at once) relative to fd().
    static constexpr int kReadOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // What OpenRead answers for fd, a descriptor of name opened with
    // kReadOpenFlags relative to fd(): the same checks, the same failures.
    File AdoptRead(const std::string& name, int fd, int64_t& size) const;

private:
    // Takes file if it is a regular file, setting size from it.
    static File Checked(File file, int64_t& size);

    std::string path_;
    int fd_ = -1;
    int openErrno_ = 0;
};

} // namespace pellucon
