#pragma once
// The folders a run left out, for the text that ends it: a list without
// their songs is not the whole tree, and the user is told which.

#include <string>

namespace pellucon {

class EInOutError;

class TSkippedFolders {
public:
    void Add(const std::string& folder, const EInOutError& error);
    int count() const { return count_; }

    // "Finished." when none was skipped; else that and the first folder left
    // out with its error, and how many there were.
    std::string FinishedText() const;

private:
    int count_ = 0;
    std::string first_;  // "FOLDER: MESSAGE"
};

} // namespace pellucon
