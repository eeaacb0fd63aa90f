/*
 * Counts skipped folders but keeps text for the first alone, which the closing message quotes.
 */
#include "songlist/SkippedFolders.h"

#include "platform/IoError.h"

namespace pellucon {

void TSkippedFolders::Add(const std::string& folder, const EInOutError& error)
{
    // Tests the count before this call, so later folders only raise it.
    if (count_++ == 0)
        first_ = folder + ": " + error.what();
}

std::string TSkippedFolders::FinishedText() const
{
    switch (count_) {
    case 0: return "Finished.";
    case 1: return "Finished, one folder skipped: " + first_;
    default: return "Finished, " + std::to_string(count_) + " folders skipped, the first: " + first_;
    }
}

} // namespace pellucon
