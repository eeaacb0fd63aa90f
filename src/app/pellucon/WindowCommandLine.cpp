/*
 * Reads the window program's command line in two passes and turns its one operand into a place to
 * open. FindWindowOption comes first and picks out the program's own options; ReadWindowOperand
 * then takes the words that remain, and ResolveWindowStart checks that path against the file
 * system. Mistakes in the operand are thrown as EUsageError. One option table feeds both the
 * search and the help text.
 */
#include "WindowCommandLine.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pellucon {

const TOptionTable<TWindowCommand>& WindowOptions()
{
    using C = TWindowCommand;
    using A = TOptionArgument;
    static const TOptionTable<TWindowCommand> table = {
        {"--help", "-h", SetsTo(&C::help, true, A::BareWord), "show this text"},
        {"--version", "", SetsTo(&C::version, true, A::BareWord), "show the version"},
    };
    return table;
}

TWindowCommand FindWindowOption(const std::vector<std::string>& words)
{
    TWindowCommand command;
    for (const std::string& word : words) {
        for (const TOption<TWindowCommand>& option : WindowOptions()) {
            // --version has an empty short name; without the empty() test an empty word on the
            // command line would match it.
            if (word == option.name || (!option.shortName.empty() && word == option.shortName)) {
                option.action.apply(command, option.name, std::string());
                return command;
            }
        }
    }
    return command;
}

std::optional<std::string> ReadWindowOperand(const std::vector<std::string>& words)
{
    std::optional<std::string> operand;
    TArgumentScanner scanner(words);
    while (scanner.Next()) {
        if (scanner.IsOption())
            throw EUsageError("unknown argument " + scanner.Word());
        if (operand)
            throw EUsageError("only one FOLDER or FILE may be given");
        if (scanner.Word().empty())
            throw EUsageError("FOLDER or FILE must not be empty");
        operand = scanner.Word();
    }
    return operand;
}

namespace {

std::string RealFolder(const std::string& folder, const std::string& operand)
{
    // With a null buffer realpath allocates the result; the unique_ptr frees it after the copy
    // into the returned string.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (!real)
        throw EUsageError("cannot open " + operand + ": " + std::strerror(errno));
    return real.get();
}

} // namespace

TWindowStart ResolveWindowStart(const std::string& operand)
{
    struct stat info {};
    if (::stat(operand.c_str(), &info) != 0) {
        // ENOTDIR arises for a path such as a.mp3/x, where a plain file stands in a folder's
        // place; it too means that nothing is there.
        if (errno == ENOENT || errno == ENOTDIR)
            throw EUsageError("no such folder or file: " + operand);
        throw EUsageError("cannot open " + operand + ": " + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode))
        return {RealFolder(operand, operand), {}};
    if (!S_ISREG(info.st_mode))
        throw EUsageError(operand + " is neither a folder nor a file");
    const size_t slash = operand.find_last_of('/');
    if (slash == std::string::npos)
        return {RealFolder(".", operand), operand};
    // music/a.mp3 gives the resolved music and a.mp3. /a.mp3 has its slash at 0, where substr
    // would give an empty folder, so "/" is passed. The file name is not resolved, so a link keeps
    // its own name.
    return {RealFolder(slash == 0 ? "/" : operand.substr(0, slash), operand), operand.substr(slash + 1)};
}

std::string WindowUsageText()
{
    // The names are short: the help column stands close to them.
    constexpr std::size_t kWindowHelpColumn = 17;
    return "Usage: pellucon [FOLDER | FILE]\n"
           "Opens the Pellucon window: song lists, tag editing and the player buttons.\n"
           "It opens at FOLDER, or at the folder of FILE with that file selected;\n"
           "without either, in the current folder.\n"
           "\n"
           + OptionListText(WindowOptions(), kWindowHelpColumn) +
           "\n"
           "The window needs a display. Without one, use a virtual display:\n"
           "  xvfb-run -a pellucon\n"
           "The song list and the tag editor also work without a display:\n"
           "  pellucon-list --help, pellucon-tag --help\n";
}

} // namespace pellucon
