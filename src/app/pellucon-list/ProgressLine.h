#pragma once
// The progress of a run on standard error, when that is a terminal: one line,
// redrawn in place at most every 100 ms: the count of files examined and songs
// found, then the sort's percentage.

#include <chrono>
#include <cstdint>
#include <string>

namespace pellucon {

class TProgressLine {
public:
    explicit TProgressLine(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }

    void FileExamined(int32_t songsFound);
    void SortStarted();
    void SortPercent(int percent);
    // Ends the line with text (shown even when redraws were throttled).
    void Finish(const std::string& text);

    // Writes a whole line on standard error (always, also when disabled),
    // first clearing a progress line that stands there.
    void Message(const std::string& line);

private:
    bool Due();
    void Draw(const std::string& text);
    void Clear();

    bool enabled_;
    bool drawn_ = false;
    uint64_t files_ = 0;
    int32_t songs_ = 0;
    int percent_ = -1;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace pellucon
