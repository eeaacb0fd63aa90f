#pragma once
// What the undo tests share (the core's, pellucon-tag's and the window's):
// one song of each kind a save treats differently, the folder's names and
// their sha256 as an independent tool (sha256sum) sees them, and a save
// killed after some of its files.

#include "formats/Id3v2Fixtures.h"
#include "songlist/SongFiles.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"
#include "tags/TagSave.h"

#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pellucon::test {

// Audio that any copy must carry byte for byte.
inline std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline std::string Mp3Audio(std::size_t size, unsigned seed) { return "\xFF\xFB\x90\x64" + Noise(size, seed); }

struct TUndoCase {
    const char* what;
    std::string name;   // the file's name before the save
    std::string bytes;  // and its bytes
    std::string title;  // the edits of the save: title and artist
    std::string artist;
};

// Each save writes "Tune" by "Band" unless the case says otherwise; renamed,
// the file becomes "Band - Tune" with its type's extension.
inline std::vector<TUndoCase> UndoCases()
{
    const std::string v1 = Id3v1Block({"Old", "Someone", "Album", "Comment"});
    const std::string cover = TextBody(0, "image/png") + std::string("\0\3\0", 3) + Noise(100 * 1024, 9);
    return {
        {"MP3 with ID3v1 only", "v1.mp3", Mp3Audio(3000, 1) + v1, "Tune", "Band"},
        {"MP3 without ID3v1 (appended)", "none.mp3", Mp3Audio(3000, 2), "Tune", "Band"},
        {"MP3 with both tags, ID3v2 in place", "both.mp3",
         Tag(3, Frame(3, "TIT2", TextBody(0, "Old")), 400) + Mp3Audio(3000, 3) + v1, "Tune", "Band"},
        {"MP3 with both tags, ID3v2 grown (copy)", "grown.mp3",
         Tag(3, Frame(3, "TIT2", TextBody(0, "Old")) + Frame(3, "APIC", cover)) + Mp3Audio(3000, 4) + v1, "Tune",
         "Band"},
        {"VQF in place", "same.vqf", VqfBytes({"Aria", "note", "", "Solo", {}, {}}) + Noise(3000, 5), "Tune",
         "Band"},
        {"VQF through the copy", "copy.vqf", VqfBytes({"Old", "note", "", "X", {}, {}}) + Noise(3000, 6), "Tune",
         "Band"},
    };
}

inline std::string RenamedName(const TUndoCase& c)
{
    return c.artist + " - " + c.title + c.name.substr(c.name.size() - 4);
}

// "sha256  name" of every file of folder, sorted by name, as sha256sum gives it.
inline std::string FolderHashes(const std::string& folder)
{
    const ProgramResult r = RunProgram({"/bin/sh", "-c", "LC_ALL=C; for f in *; do sha256sum -- \"$f\"; done"},
                                       {"PATH=/usr/bin:/bin", "LC_ALL=C"}, folder);
    if (r.exitCode != 0)
        throw std::runtime_error("sha256sum failed: " + r.err);
    return r.out;
}

// A child saves the job (journal included) and is killed (SIGKILL) once
// `files` files are saved: what a kill leaves on the disk. Answers whether
// the child died by that signal.
inline bool SaveKilledAfter(const TTagSaveJob& job, int files)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int saved = 0;
        TTagSaveCallbacks callbacks;
        callbacks.fileSaved = [&](const TFileSaveResult&) {
            if (++saved == files)
                ::kill(::getpid(), SIGKILL);
        };
        try {
            TTagSaveTally tally;
            RunTagSave(job, callbacks, tally);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace pellucon::test
