#pragma once
// Song files built byte by byte for the song-list tests: MP3 files (frame
// header, ID3v2 tag in front, RIFF wrapper, ID3v1 tag) and VQF headers.

#include "support/TestFiles.h"

#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pellucon::test {

// A file of size bytes, zero (and sparse) except for the patches, so that
// files of gigabytes cost nothing.
inline void WriteSparse(const std::string& path, int64_t size,
                        const std::vector<std::pair<int64_t, std::string>>& patches = {})
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    bool ok = ::ftruncate(fd, size) == 0;
    for (const auto& [offset, bytes] : patches)
        ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

struct Id3Texts {
    std::string title, artist, album, comment;
};

// The 128-byte ID3v1 block; each text filled with NUL bytes to 30.
inline std::string Id3v1Block(const Id3Texts& t)
{
    auto field = [](std::string text) {
        text.resize(30, '\0');
        return text;
    };
    return "TAG" + field(t.title) + field(t.artist) + field(t.album) + "2001" + field(t.comment) +
           std::string(1, '\x11');
}

// An MP3 file of size bytes: the frame header bytes head at offset 0 (the
// default: MPEG-1 Layer III at 128 kbit/s), the tag in the last 128 bytes.
inline std::string Mp3Bytes(std::size_t size, const std::optional<Id3Texts>& tag = {},
                            const std::string& head = "\xFF\xFB\x90\x64")
{
    std::string bytes(size, '\0');
    bytes.replace(0, head.size(), head);
    if (tag)
        bytes.replace(size - 128, 128, Id3v1Block(*tag));
    return bytes;
}

// An ID3v2 tag of tagSize bytes (behind its 10-byte header) in front of the
// frame header.
inline std::string Id3v2Mp3Bytes(std::size_t size, uint32_t tagSize, const std::optional<Id3Texts>& tag,
                                 const std::string& head)
{
    std::string bytes = Mp3Bytes(size, tag, std::string("ID3\x03\x00\x00", 6));
    const std::string synchsafe{static_cast<char>((tagSize >> 21) & 0x7F),
                                static_cast<char>((tagSize >> 14) & 0x7F),
                                static_cast<char>((tagSize >> 7) & 0x7F),
                                static_cast<char>(tagSize & 0x7F)};
    bytes.replace(6, 4, synchsafe);
    bytes.replace(tagSize + 10, head.size(), head);
    return bytes;
}

// A RIFF wrapper: "RIFF" at 0, the frame header at offset 60.
inline std::string RiffMp3Bytes(std::size_t size, const std::optional<Id3Texts>& tag,
                                const std::string& head)
{
    std::string bytes = Mp3Bytes(size, tag, "RIFF");
    bytes.replace(8, 4, "WAVE");
    bytes.replace(60, head.size(), head);
    return bytes;
}

inline std::string BigEndian32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

struct VqfTexts {
    std::string title, comment, copyright, author;
    std::optional<std::string> file, album;
    unsigned char bitRateByte = 80;
};

// A VQF header with its text chunks, followed by audio bytes up to size
// (never shorter than the header).
inline std::string VqfBytes(const VqfTexts& t, std::size_t size = 0)
{
    auto chunk = [](const char* id, const std::string& text) {
        return std::string(id, 4) + BigEndian32(static_cast<uint32_t>(text.size())) + text;
    };
    std::string chunks = chunk("NAME", t.title) + chunk("COMT", t.comment) + chunk("(c) ", t.copyright);
    if (t.file)
        chunks += chunk("FILE", *t.file);
    chunks += chunk("AUTH", t.author);
    if (t.album)
        chunks += chunk("ALBM", *t.album);
    std::string bytes = "TWIN97012000" + BigEndian32(static_cast<uint32_t>(36 + chunks.size())) +
                        "COMM" + BigEndian32(12) + BigEndian32(1) + BigEndian32(t.bitRateByte) +
                        BigEndian32(44) + BigEndian32(0) + chunks + "DSIZ" + BigEndian32(4) + "data";
    if (bytes.size() < size)
        bytes.resize(size, '\x5a');
    return bytes;
}

// Nested folders whose innermost path, with its "/", is longer than a path
// may be (4096 bytes): that folder exists but cannot be listed, by root
// either. "deep.mp3" sits in its parent, the deepest folder that can still be
// read; "lost.mp3" in the unlistable one. Answers the unlistable folder's path
// (ending in "/") and the path of deep.mp3.
inline std::pair<std::string, std::string> MakeTooDeepFolders(const std::string& parent,
                                                              const std::string& mp3Bytes)
{
    auto writeAt = [&](int dirFd, const char* file) {
        const int out = ::openat(dirFd, file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = out >= 0 && ::write(out, mp3Bytes.data(), mp3Bytes.size()) ==
                                        static_cast<ssize_t>(mp3Bytes.size());
        if (out >= 0)
            ::close(out);
        if (!ok)
            throw std::runtime_error("cannot write in the deep folders");
    };
    auto enter = [](int& fd, const std::string& name) {
        if (fd < 0 || ::mkdirat(fd, name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make the deep folders");
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    };
    const std::string name(100, 'd');
    std::string path = parent;
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (path.size() + 1 + name.size() + std::string("/deep.mp3").size() < 4096) {
        enter(fd, name);
        path += "/" + name;
    }
    writeAt(fd, "deep.mp3");
    const std::string readable = path + "/deep.mp3";
    const std::string last(4094 - path.size(), 'e');  // path + "/" + last + "/" is 4096 bytes
    enter(fd, last);
    path += "/" + last;
    writeAt(fd, "lost.mp3");
    ::close(fd);
    return {path + "/", readable};
}

// Removes a folder tree below dirFd entry by entry, without long paths.
inline void RemoveTreeAt(int dirFd, const std::string& name)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(dirFd, name.c_str(), 0);
        return;
    }
    if (DIR* dir = ::fdopendir(fd)) {
        std::vector<std::string> names;
        while (const dirent* d = ::readdir(dir)) {
            const std::string n = d->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        for (const std::string& n : names)
            RemoveTreeAt(::dirfd(dir), n);
        ::closedir(dir);
    } else {
        ::close(fd);
    }
    ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

inline void RemoveTree(const std::string& path) { RemoveTreeAt(AT_FDCWD, path); }

} // namespace pellucon::test
