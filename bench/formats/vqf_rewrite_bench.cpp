// Times the rewrite of a VQF header that changes length (the whole file goes
// through the unnamed copy) against cp of the same file, in the same
// run, and reports the rewrite's peak memory for two file sizes.
//
//   bench_vqf_rewrite [megabytes]         default 200; the small size is a quarter
//   bench_vqf_rewrite --rewrite <path> <report>   one rewrite (the measured
//                                         child); writes its copy time to <report>
//
// Each measured step runs in a child process of its own (fork + exec, no
// shell), so its peak resident size (getrusage of the child) is its own.

#include "formats/BigEndian.h"
#include "formats/Vqf.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pellucon;

namespace {

struct ChildResult {
    double seconds = 0;
    long peakRssKb = 0;
};

ChildResult RunChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        std::perror("execvp");
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

// A VQF file of about the given size: a small header, then pseudo-audio.
void MakeVqf(const std::string& path, int64_t bytes)
{
    TVqfHeader h;
    h.CommSizeByte = 0x0C;
    h.ChannelByte = 1;
    h.BitRate = 96;
    h.SampleRateByte = 44;
    h.Title = "Benchmark title";
    h.Author = "Benchmark author";
    std::string header = "TWIN97012000";
    const auto len = IntToBigEndian(static_cast<uint32_t>(VqfHeaderLength(h)));
    header.append(reinterpret_cast<const char*>(len.data()), 4);
    header.append("COMM\0\0\0\x0C\0\0\0\x01\0\0\0\x60\0\0\0\x2C\0\0\0\0", 24);
    for (const auto& [id, text] : {std::pair<const char*, const std::string&>{"NAME", h.Title},
                                   {"COMT", h.Comment}, {"(c) ", h.Copyright}, {"AUTH", h.Author}}) {
        header.append(id, 4);
        const auto n = IntToBigEndian(static_cast<uint32_t>(text.size()));
        header.append(reinterpret_cast<const char*>(n.data()), 4);
        header.append(text);
    }
    header.append("DATA");

    File file = File::Create(path);
    file.writeAt(0, header.data(), header.size());
    std::vector<unsigned char> block(1 << 20);
    uint32_t x = 1;
    for (auto& b : block)
        b = static_cast<unsigned char>((x = x * 1664525 + 1013904223) >> 24);
    for (int64_t pos = static_cast<int64_t>(header.size()); pos < bytes;) {
        const auto n = static_cast<std::size_t>(std::min<int64_t>(bytes - pos, static_cast<int64_t>(block.size())));
        file.writeAt(pos, block.data(), n);
        pos += static_cast<int64_t>(n);
    }
    file.sync();
}

// The child: read the header, add or drop an album, rewrite through the copy.
// The last progress report marks the end of the copying; what follows is the
// flush to the disk and the rename over the original.
int RewriteOnce(const std::string& path, const std::string& report)
{
    const auto start = std::chrono::steady_clock::now();
    const TVqfHeader asRead = ReadVqfHeader(File::OpenRead(path));
    TVqfHeader toWrite = asRead;
    toWrite.HasAlbumChunk = !asRead.HasAlbumChunk;
    toWrite.Album = toWrite.HasAlbumChunk ? "Benchmark album" : "";
    int last = -1;
    auto copied = start;
    RewriteVqfHeader(path, asRead, toWrite, [&](int p) {
        last = p;
        copied = std::chrono::steady_clock::now();
    });
    FILE* out = std::fopen(report.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(out, "%.6f\n", std::chrono::duration<double>(copied - start).count());
    std::fclose(out);
    return last == 100 ? 0 : 1;
}

double ReadNumber(const std::string& path)
{
    double value = 0;
    FILE* in = std::fopen(path.c_str(), "r");
    if (!in || std::fscanf(in, "%lf", &value) != 1) {
        std::fprintf(stderr, "no report in %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(in);
    return value;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void FsyncPath(const std::string& path) { File::OpenRead(path).sync(); }

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--rewrite") == 0)
        return RewriteOnce(argv[2], argv[3]);

    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/pellucon-bench-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = templ;
    const std::string self = "/proc/self/exe";
    char exe[4096] = {};
    if (::readlink(self.c_str(), exe, sizeof exe - 1) < 0) {
        std::perror("readlink");
        return 1;
    }

    constexpr int kRounds = 5;
    for (const int64_t mb : {megabytes / 4, megabytes}) {
        const std::string song = dir + "/song.vqf";
        const std::string copy = dir + "/copy.vqf";
        const std::string report = dir + "/report.txt";
        MakeVqf(song, mb << 20);

        std::vector<double> rewrite, copying, cp, cpSync;
        long rewriteRss = 0, cpRss = 0;
        for (int round = 0; round < kRounds; ++round) {
            const ChildResult r = RunChild({exe, "--rewrite", song, report});
            rewrite.push_back(r.seconds);
            copying.push_back(ReadNumber(report));
            rewriteRss = std::max(rewriteRss, r.peakRssKb);

            const ChildResult c = RunChild({"cp", song, copy});
            cp.push_back(c.seconds);
            cpRss = std::max(cpRss, c.peakRssKb);
            // The rewrite also flushes its copy to the disk and, by the rename,
            // frees the old file's blocks; cp does neither. Time both after
            // cp for a like-for-like figure.
            const auto start = std::chrono::steady_clock::now();
            FsyncPath(copy);
            RemoveFile(copy);
            cpSync.push_back(c.seconds +
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double tr = Median(rewrite), tcopy = Median(copying), tc = Median(cp), ts = Median(cpSync);
        std::printf("%4lld MB: rewrite %.3f s (copying %.3f s), cp %.3f s, cp+fsync+unlink %.3f s\n"
                    "         ratio rewrite/cp %.2fx, copying/cp %.2fx, rewrite/(cp+fsync+unlink) %.2fx\n"
                    "         peak RSS: rewrite %ld KB, cp %ld KB (medians of %d rounds)\n",
                    static_cast<long long>(mb), tr, tcopy, tc, ts, tr / tc, tcopy / tc, tr / ts, rewriteRss,
                    cpRss, kRounds);
        RemoveFile(song);
        RemoveFileQuietly(report);
    }
    ::rmdir(dir.c_str());
    return 0;
}
