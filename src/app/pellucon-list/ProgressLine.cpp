/*
 * Keeps one status line on standard error by overwriting it in place, first with counts and then
 * with sort percentages. The expected order is FileExamined calls, SortStarted, SortPercent calls,
 * Finish; Message may interrupt the drawing. percent_ stays -1 until a percentage arrives, and
 * drawn_ tells whether a line stands there to be cleared.
 */
#include "ProgressLine.h"

#include <cstdio>

namespace pellucon {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

void Put(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string CountText(uint64_t files, int32_t songs)
{
    return std::to_string(files) + (files == 1 ? " file" : " files") + " examined, " +
           std::to_string(songs) + (songs == 1 ? " song" : " songs") + " found";
}

} // namespace

bool TProgressLine::Due()
{
    const auto now = std::chrono::steady_clock::now();
    // With no line standing the answer is yes at once, so a message does not leave the progress
    // hidden for an interval.
    if (drawn_ && now - lastDraw_ < kRedrawInterval)
        return false;
    lastDraw_ = now;
    return true;
}

void TProgressLine::Draw(const std::string& text)
{
    // Back to the line's start, the text, and away with what stood behind it.
    Put("\r" + text + "\x1b[K");
    drawn_ = true;
}

void TProgressLine::Clear()
{
    if (drawn_)
        Put("\r\x1b[K");
    drawn_ = false;
}

void TProgressLine::FileExamined(int32_t songsFound)
{
    // Counted even when nothing is drawn, so a later draw shows the full figure.
    ++files_;
    songs_ = songsFound;
    if (enabled_ && Due())
        Draw(CountText(files_, songs_));
}

void TProgressLine::SortStarted()
{
    percent_ = -1;
    if (enabled_) {
        // Drawn past the throttle, then ended with a line break, so the final count stays above
        // the sort's line.
        Draw(CountText(files_, songs_));
        Put("\n");
        drawn_ = false;
        Draw("Sorting... 0%");
        lastDraw_ = std::chrono::steady_clock::now();
    }
}

void TProgressLine::SortPercent(int percent)
{
    if (!enabled_ || percent == percent_)
        return;
    percent_ = percent;
    // 100 is drawn without asking Due(), so the last step cannot be held back.
    if (percent == 100 || Due())
        Draw("Sorting... " + std::to_string(percent) + "%");
}

void TProgressLine::Finish(const std::string& text)
{
    if (!enabled_)
        return;
    // The final figures, which throttling may have held back.
    Draw(percent_ < 0 ? CountText(files_, songs_) : "Sorting... " + std::to_string(percent_) + "%");
    Put("\n");
    drawn_ = false;
    Put(text + "\n");
}

void TProgressLine::Message(const std::string& line)
{
    Clear();
    Put(line + "\n");
    // The next count redraws the line at once.
    drawn_ = false;
}

} // namespace pellucon
