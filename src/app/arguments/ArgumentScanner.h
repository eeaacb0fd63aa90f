#pragma once
// The words of a command line as the programs read them: options may stand
// before, between and after the operands, as "--name value" or
// "--name=value"; "--" ends the options; "-" and "" are operands.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellucon {

// A command line that cannot be used; what() says why.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TArgumentScanner {
public:
    explicit TArgumentScanner(const std::vector<std::string>& args) : args_(args) {}

    // Moves to the next operand or option; false when none is left.
    bool Next();

    bool IsOption() const { return isOption_; }
    // The word as given: an operand, or the whole option ("--name=value").
    const std::string& Word() const { return args_[at_]; }
    // The option's name, without an "=value" given with it.
    const std::string& Name() const { return name_; }
    bool HasInlineValue() const { return inlineValue_.has_value(); }

    // The option's value: the one given with it, else the next word (which
    // is then no word of its own). EUsageError when there is none.
    std::string Value();
    // EUsageError when a value was given with the option.
    void NoValue() const;

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    std::size_t at_ = 0;
    bool optionsEnded_ = false;
    bool isOption_ = false;
    std::string name_;
    std::optional<std::string> inlineValue_;
};

} // namespace pellucon
