#include "WindowCommandLine.h"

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
            if (word == option.name || (!option.shortName.empty() && word == option.shortName)) {
                option.action.apply(command, option.name, std::string());
                return command;
            }
        }
    }
    return command;
}

std::string WindowUsageText()
{
    // The names are short: the help column stands close to them.
    constexpr std::size_t kWindowHelpColumn = 17;
    return "Usage: pellucon\n"
           "Opens the Pellucon window in the current folder: song lists, tag editing\n"
           "and the player buttons. It takes no arguments of its own.\n"
           "\n"
           + OptionListText(WindowOptions(), kWindowHelpColumn) +
           "\n"
           "The window needs a display. Without one, use a virtual display:\n"
           "  xvfb-run -a pellucon\n"
           "The song list and the tag editor also work without a display:\n"
           "  pellucon-list --help, pellucon-tag --help\n";
}

} // namespace pellucon
