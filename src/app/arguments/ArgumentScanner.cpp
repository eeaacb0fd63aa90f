/*
 * Walks the words with next_ as the cursor: Next() classifies one word, and Value() may consume
 * the one after it, so call Value() once per option, after Next().
 */
#include "arguments/ArgumentScanner.h"

namespace pellucon {

bool TArgumentScanner::Next()
{
    for (;;) {
        if (next_ == args_.size())
            return false;
        at_ = next_++;
        const std::string& arg = args_[at_];
        inlineValue_.reset();
        isOption_ = !optionsEnded_ && arg.size() >= 2 && arg[0] == '-';
        if (isOption_ && arg == "--") {
            optionsEnded_ = true;
            continue;
        }
        name_ = arg;
        // The first '=' splits: "--mask=a=b" gives "--mask" and "a=b", while "-h=x" stays whole.
        if (const std::size_t eq = arg.find('='); isOption_ && arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name_ = arg.substr(0, eq);
            inlineValue_ = arg.substr(eq + 1);
        }
        return true;
    }
}

std::string TArgumentScanner::Value()
{
    if (inlineValue_)
        return *inlineValue_;
    // Even a word starting with '-' is taken as the value.
    if (next_ >= args_.size())
        throw EUsageError("option " + name_ + " needs a value");
    return args_[next_++];
}

void TArgumentScanner::NoValue() const
{
    if (inlineValue_)
        throw EUsageError("option " + name_ + " takes no value");
}

} // namespace pellucon
