#pragma once
// A program's options as one table: each row gives the option's names, its
// argument, its line of the --help text and what it does to the program's
// command. The parser and the --help text both walk the table, and a test
// holds each manual page to it.

#include "arguments/ArgumentScanner.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellucon {

enum class TOptionArgument {
    None,      // "--name=value" is refused: "option --name takes no value"
    BareWord,  // only the word itself is the option: "--name=value" is unknown
    Value,     // "--name value" or "--name=value"
};

// What an option does, and the argument it takes.
template <class Command>
struct TOptionAction {
    TOptionArgument argument = TOptionArgument::None;
    std::string valueName;  // "DIR", or the choices "html|text"
    // Gets the option's name (for messages) and its value ("" without one).
    std::function<void(Command& command, const std::string& option, const std::string& value)> apply;
};

// The names, the help and the action of one option. A row whose help is
// empty shares the help of the row above and is named beside it
// ("--sort, --no-sort").
template <class Command>
struct TOption {
    std::string name;       // "--format"
    std::string shortName;  // "-h", or ""
    TOptionAction<Command> action;
    std::string help;       // lines of the help column, split at '\n'
    std::string before = {};  // text of the help that comes before the row
};

template <class Command>
using TOptionTable = std::vector<TOption<Command>>;

// Sets a member to a fixed value: "--sort" and "--no-sort".
template <class Command, class Field, class Value>
TOptionAction<Command> SetsTo(Field Command::*member, Value value, TOptionArgument argument = TOptionArgument::None)
{
    return {argument, "", [member, value](Command& c, const std::string&, const std::string&) { c.*member = value; }};
}

// Keeps the value as given: "--title T".
template <class Command>
TOptionAction<Command> TakesText(std::optional<std::string> Command::*member, std::string valueName)
{
    return {TOptionArgument::Value, std::move(valueName),
            [member](Command& c, const std::string&, const std::string& value) { c.*member = value; }};
}

// One of a few words, each standing for a value: "--format html|text". Any
// other word is "invalid value 'pdf' for --format".
template <class Command, class Value>
TOptionAction<Command> Chooses(std::optional<Value> Command::*member,
                               std::vector<std::pair<std::string, Value>> choices)
{
    std::string names;
    for (const auto& choice : choices)
        names += (names.empty() ? "" : "|") + choice.first;
    return {TOptionArgument::Value, names,
            [member, choices](Command& c, const std::string& option, const std::string& value) {
                for (const auto& choice : choices) {
                    if (value == choice.first) {
                        c.*member = choice.second;
                        return;
                    }
                }
                throw EUsageError("invalid value '" + value + "' for " + option);
            }};
}

// A value read by the program's own rule: "--jobs N".
template <class Command>
TOptionAction<Command> Reads(std::string valueName,
                             std::function<void(Command& command, const std::string& value)> read)
{
    return {TOptionArgument::Value, std::move(valueName),
            [read = std::move(read)](Command& c, const std::string&, const std::string& value) { read(c, value); }};
}

// The row the scanner's option names; none when the table has no such option.
template <class Command>
const TOption<Command>* FindOption(const TOptionTable<Command>& table, const TArgumentScanner& words)
{
    for (const TOption<Command>& option : table) {
        if (words.Name() != option.name && (option.shortName.empty() || words.Name() != option.shortName))
            continue;
        if (option.action.argument == TOptionArgument::BareWord && words.HasInlineValue())
            return nullptr;
        return &option;
    }
    return nullptr;
}

// Carries out the option the scanner stands on; EUsageError for an option the
// table does not have and for a value that is missing or not wanted.
template <class Command>
void ApplyOption(const TOptionTable<Command>& table, TArgumentScanner& words, Command& command)
{
    const TOption<Command>* option = FindOption(table, words);
    if (!option)
        throw EUsageError("unknown option " + words.Word());
    std::string value;
    if (option->action.argument == TOptionArgument::Value)
        value = words.Value();
    else
        words.NoValue();
    option->action.apply(command, words.Name(), value);
}

// One entry of the help's option list: the names as shown ("-h, --help",
// "--format html|text"), its help lines and the text before it.
struct TOptionHelp {
    std::string names;
    std::string help;
    std::string before;
};

// The option list of a --help text: each entry's names indented by two, its
// help in a column of its own from `helpColumn` on (below the names when they
// are too wide for it).
inline constexpr std::size_t kHelpColumn = 27;
std::string OptionListText(const std::vector<TOptionHelp>& entries, std::size_t helpColumn = kHelpColumn);

template <class Command>
std::string OptionListText(const TOptionTable<Command>& table, std::size_t helpColumn = kHelpColumn)
{
    std::vector<TOptionHelp> entries;
    for (const TOption<Command>& option : table) {
        std::string names = option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
        if (!option.action.valueName.empty())
            names += " " + option.action.valueName;
        if (option.help.empty() && !entries.empty() && option.before.empty())
            entries.back().names += ", " + names;
        else
            entries.push_back({std::move(names), option.help, option.before});
    }
    return OptionListText(entries, helpColumn);
}

// Every name of every option ("--format", "-h", "--help" ...), in table order.
template <class Command>
std::vector<std::string> OptionNames(const TOptionTable<Command>& table)
{
    std::vector<std::string> names;
    for (const TOption<Command>& option : table) {
        if (!option.shortName.empty())
            names.push_back(option.shortName);
        names.push_back(option.name);
    }
    return names;
}

} // namespace pellucon
