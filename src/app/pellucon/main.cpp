// pellucon: the main window and its event loop; closing the window ends the program.

#include "WindowCommandLine.h"
#include "gui/Application.h"
#include "gui/StartLocation.h"
#include "gui/WindowScaleStart.h"
#include "mpris/MprisLink.h"
#include "platform/FileSizeSignal.h"
#include "platform/StandardDescriptors.h"
#include "text/ControlEscape.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kExitUsage = 2;

// How to start the window, after the line that says what is missing.
const char kHowToStart[] =
    "Start Pellucon from a terminal on your desktop:\n"
    "  pellucon\n"
    "or on a virtual display:\n"
    "  xvfb-run -a pellucon\n"
    "The song list works without a display: pellucon-list --help\n";

bool HaveEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's own "-platform NAME" chooses a platform as QT_QPA_PLATFORM does.
bool PlatformChosen(int argc, char** argv)
{
    if (HaveEnv("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

// Qt ends the program with a fatal message when no platform can be opened
// (a DISPLAY that no X server answers): say how to start instead of aborting.
void NoPlatformHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "pellucon: the display cannot be opened. %s", kHowToStart);
        std::_Exit(kExitUsage);
    }
}


} // namespace

int main(int argc, char** argv)
{
    if (!pellucon::OpenClosedStandardDescriptors())
        return 1;
    pellucon::IgnoreFileSizeSignal();
    const pellucon::TWindowCommand command = pellucon::FindWindowOption(std::vector<std::string>(argv + 1, argv + argc));
    if (command.help) {
        std::fputs(pellucon::WindowUsageText().c_str(), stdout);
        return pellucon::FinishStandardOutput("pellucon");
    }
    if (command.version) {
        std::printf("pellucon %s\n", PELLUCON_VERSION);
        return pellucon::FinishStandardOutput("pellucon");
    }
    if (!HaveEnv("DISPLAY") && !HaveEnv("WAYLAND_DISPLAY") && !PlatformChosen(argc, argv)) {
        std::fprintf(stderr, "pellucon: no display found. %s", kHowToStart);
        return kExitUsage;
    }

    // The window scale is Qt's scale factor, which must be set before the application is made.
    pellucon::SetStoredWindowScale();
    const QtMessageHandler previous = qInstallMessageHandler(NoPlatformHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);

    // Qt took its own options (-platform, -style, ...) out of argv; what is
    // left is the folder or file to open at, as the file system's bytes.
    pellucon::TStartLocation start;
    try {
        if (const auto operand = pellucon::ReadWindowOperand(std::vector<std::string>(argv + 1, argv + argc))) {
            const pellucon::TWindowStart place = pellucon::ResolveWindowStart(*operand);
            start = {place.folder, place.fileName};
        }
    } catch (const pellucon::EUsageError& error) {
        // Shown with its control characters escaped: it reaches a terminal.
        std::fprintf(stderr, "pellucon: %s\n%s", pellucon::EscapeControls(error.what()).c_str(),
                     pellucon::WindowUsageText().c_str());
        return kExitUsage;
    }
    // The player is reached over MPRIS on the session bus; without a bus
    // there is no player and the buttons reach nothing.
    return pellucon::RunMainWindow(app, pellucon::MakeSessionPlayerLink(), start);
}
