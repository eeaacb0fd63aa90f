// The floor of a folder walk: the least that listing a song collection must
// do. Lists every folder (depth first), opens each file, reads its first
// bytes and its last 128, closes it. Nothing is parsed or written. Given
// several folders it walks each in turn (the benchmark's parallel floor
// hands each of its processes a share of the collection's folders).
//
//     walk_floor FOLDER...

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned long long files = 0;
unsigned long long checksum = 0;  // keeps the reads from being optimised away

void ReadFile(int dirFd, const char* name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    unsigned char head[16];
    unsigned char tail[128];
    struct stat st {};
    if (::pread(fd, head, sizeof head, 0) > 0)
        checksum += head[0];
    if (::fstat(fd, &st) == 0 && st.st_size >= 128 &&
        ::pread(fd, tail, sizeof tail, st.st_size - 128) == 128)
        checksum += tail[0];
    ::close(fd);
    ++files;
}

void Walk(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.')
            continue;
        if (d->d_type == DT_DIR)
            Walk(folder + d->d_name + "/");
        else if (d->d_type == DT_REG)
            ReadFile(::dirfd(dir), d->d_name);
    }
    ::closedir(dir);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: walk_floor FOLDER...\n");
        return 2;
    }
    for (int k = 1; k < argc; ++k) {
        std::string folder = argv[k];
        if (folder.back() != '/')
            folder += '/';
        Walk(folder);
    }
    std::printf("%llu files (%llu)\n", files, checksum);
    return 0;
}
