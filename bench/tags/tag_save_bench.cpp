// The tag editor's core save run over a folder of MP3 files:
//   tag_save_bench make FOLDER COUNT
//       COUNT MP3 files of 16 KB, each tagged with a title of its own;
//   tag_save_bench make-id3v2 FOLDER COUNT PADDING
//       the same files, each starting with an ID3v2.3 tag too (UTF-16
//       title and artist, an 800-byte private frame, PADDING bytes of
//       padding: 0 makes every save grow the tag);
//   tag_save_bench run FOLDER title-artist|artist
//       title-artist: the same title and artist into every file, renamed
//       "artist - title" (so all but the first keep their names: the name is
//       taken); artist: the artist alone, each file renamed after its own
//       title. Prints the run's time, the outcome and the peak memory.

#include "tags/TagSave.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace pellucon;

namespace {

constexpr std::size_t kFileSize = 16384;

int Make(const std::string& folder, int count)
{
    std::string bytes(kFileSize, '\x55');
    bytes[0] = '\xFF';
    bytes[1] = '\xFB';
    bytes[2] = '\x90';
    bytes[3] = '\x64';
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "track %05d.mp3", i);
        std::string tag(128, '\0');
        std::memcpy(tag.data(), "TAG", 3);
        const std::string title = "Song " + std::to_string(i);
        std::memcpy(tag.data() + 3, title.data(), title.size());
        std::memcpy(tag.data() + 33, "Old artist", 10);
        bytes.replace(kFileSize - 128, 128, tag);
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror(path.c_str());
            return 1;
        }
        ::close(fd);
    }
    return 0;
}

void PutUtf16Frame(std::string& out, const char* id, const std::string& ascii)
{
    std::string body = "\x01\xFF\xFE";
    for (const char c : ascii)
        body += std::string{c, '\0'};
    const auto n = static_cast<uint32_t>(body.size());
    out += id;
    out += std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n), '\0', '\0'};
    out += body;
}

int MakeId3v2(const std::string& folder, int count, std::size_t padding)
{
    if (Make(folder, count) != 0)
        return 1;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "track %05d.mp3", i);
        std::string frames;
        PutUtf16Frame(frames, "TIT2", "Song " + std::to_string(i));
        PutUtf16Frame(frames, "TPE1", "Old artist");
        frames += std::string("PRIV\0\0\x03\x20\0\0", 10) + std::string(800, '\x42');
        frames.append(padding, '\0');
        const auto n = static_cast<uint32_t>(frames.size());
        std::string tag = "ID3\x03";
        tag += std::string{'\0', '\0', static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                           static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
        tag += frames;
        const std::string path = folder + "/" + name;
        std::string audio(kFileSize, '\0');
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0 || ::read(in, audio.data(), audio.size()) != static_cast<ssize_t>(audio.size()))
            return 1;
        ::close(in);
        const std::string bytes = tag + audio;
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror(path.c_str());
            return 1;
        }
        ::close(fd);
    }
    return 0;
}

std::vector<std::string> Mp3Paths(const std::string& folder)
{
    std::vector<std::string> paths;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (SongFileType(name) == TSongFileType::MP3)
                paths.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

int Run(const std::string& folder, const std::string& mode)
{
    TTagSaveJob job;
    job.paths = Mp3Paths(folder);
    if (mode == "title-artist")
        job.edits.title = "Title";
    job.edits.artist = "Artist";
    job.rename = {true, true, false};
    TTagSaveTally tally;
    const auto start = std::chrono::steady_clock::now();
    RunTagSave(job, {}, tally);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("core_ms %.1f files %d renamed %d kept %d maxrss_kb %ld\n", ms, tally.saved, tally.renamed,
                tally.keptNames, usage.ru_maxrss);
    return tally.saved == static_cast<int>(job.paths.size()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], std::atoi(argv[3]));
    if (argc == 5 && std::strcmp(argv[1], "make-id3v2") == 0)
        return MakeId3v2(argv[2], std::atoi(argv[3]), static_cast<std::size_t>(std::atoi(argv[4])));
    if (argc == 4 && std::strcmp(argv[1], "run") == 0)
        return Run(argv[2], argv[3]);
    std::fprintf(stderr, "usage: tag_save_bench make FOLDER COUNT | make-id3v2 FOLDER COUNT PADDING |\n"
                         "       run FOLDER title-artist|artist\n");
    return 2;
}
