#pragma once
// An existing file of the user's opened once to be written: the write rule is
// checked on the open descriptor, and the write goes through that descriptor
// (in place) or, for a file replaced whole, into the folder it was opened in
// (SafeWriter). Nothing opens the same path again between the check and the
// write, so a file or folder swapped in the meantime cannot take the write.

#include "platform/File.h"

#include <string>

namespace pellucon {

class TWritableFile {
public:
    // Opens path for reading and writing. A symbolic link is followed (each
    // link of a chain) only when it belongs to the user running the program;
    // a link of another user, anything that is not a regular file (a fifo, a
    // device, a folder: refused at once, never waited for) and a file whose
    // owner has no write permission are "File access denied", whoever runs
    // the program; a missing file is "File not found". Errors name path.
    static TWritableFile Open(const std::string& path);

    TWritableFile(TWritableFile&& other) noexcept;
    TWritableFile& operator=(TWritableFile&& other) noexcept;
    TWritableFile(const TWritableFile&) = delete;
    TWritableFile& operator=(const TWritableFile&) = delete;
    ~TWritableFile();

    File& file() noexcept { return file_; }
    const File& file() const noexcept { return file_; }
    // As the caller named it.
    const std::string& path() const noexcept { return file_.path(); }
    // Where the file is: path, or where its links lead.
    const std::string& targetPath() const noexcept { return targetPath_; }

    // The folder the file was opened in, held open, and the file's name in it.
    int folder() const noexcept { return folder_; }
    const std::string& name() const noexcept { return name_; }
    // False for a folder that may be searched but not read: it cannot be flushed.
    bool folderReadable() const noexcept { return folderReadable_; }

    // Of the file as opened.
    unsigned mode() const noexcept { return mode_; }  // permission bits (07777)
    unsigned uid() const noexcept { return uid_; }
    unsigned gid() const noexcept { return gid_; }

private:
    TWritableFile() = default;
    void HoldFolder(int fd, bool readable) noexcept;

    File file_;
    std::string targetPath_;
    int folder_ = -1;
    bool folderReadable_ = false;
    std::string name_;
    unsigned mode_ = 0, uid_ = 0, gid_ = 0;
};

} // namespace pellucon
