#pragma once
// One open file, owned: closed when the object goes, on every path.
// Every song file, list file and output file of the program is opened here;
// every failure raises EInOutError with the program's code.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellucon {

class File {
public:
    // Every open answers at once and gives a regular file: a folder, a fifo,
    // a device or a socket is "File access denied", never waited for.

    // Song files that are only read are opened without write access.
    static File OpenRead(const std::string& path);
    // Opens an existing file to write into it in place, under the write rule
    // of TWritableFile (a link of another user, a fifo, a read-only file are
    // "File access denied").
    static File OpenReadWrite(const std::string& path);
    // Creates the file, or truncates an existing one; open for reading and writing.
    static File Create(const std::string& path, unsigned mode = 0644);
    // Creates a file that must not exist yet (O_EXCL): an existing file of
    // that name is never touched and the call fails with an I/O error.
    static File CreateNew(const std::string& path, unsigned mode = 0644);
    // Takes ownership of a descriptor that is already open (a mkstemp result).
    static File Adopt(int fd, std::string path);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const noexcept { return fd_ >= 0; }
    int fd() const noexcept { return fd_; }
    const std::string& path() const noexcept { return path_; }

    // The current size in bytes.
    int64_t size() const;

    // Reads exactly n bytes at offset; fewer available is error 100
    // ("Read beyond end of file"), as is a negative offset.
    void readAt(int64_t offset, void* buffer, std::size_t n) const;
    // Reads up to n bytes at offset; answers how many were read (0 at the end).
    std::size_t readSomeAt(int64_t offset, void* buffer, std::size_t n) const;

    // Writes all n bytes at offset; a short write is error 101 ("Disk full").
    void writeAt(int64_t offset, const void* buffer, std::size_t n);
    // Writes up to n bytes at offset and answers how many were written; a
    // short count (a full disk, even before the first byte) is not an error
    // here: the caller decides what it means.
    std::size_t writeSomeAt(int64_t offset, const void* buffer, std::size_t n);
    // Writes all n bytes at the end of the file.
    void append(const void* buffer, std::size_t n);

    void truncate(int64_t length);
    // Flushes the file's data to the disk.
    void sync();
    // Closes now and reports a failure; the destructor closes silently.
    void close();

    // Bytes read through this object so far: lets tests prove how little a
    // reader touches.
    uint64_t bytesRead() const noexcept { return bytesRead_; }

private:
    File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    static File open(const std::string& path, int flags, unsigned mode);

    int fd_ = -1;
    std::string path_;
    mutable uint64_t bytesRead_ = 0;
};

} // namespace pellucon
