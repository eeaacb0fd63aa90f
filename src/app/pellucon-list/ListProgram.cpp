#include "ListProgram.h"

#include "CommandLine.h"
#include "ListSettings.h"
#include "ProgressLine.h"

#include "platform/IoError.h"
#include "platform/Paths.h"
#include "platform/StandardDescriptors.h"
#include "settings/CodePageSetting.h"
#include "settings/TagOrderSetting.h"
#include "settings/SettingsStore.h"
#include "songlist/GenerationRun.h"
#include "text/ControlEscape.h"
#include "text/NameDisplay.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellucon {

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// "pellucon-list: PATH: MESSAGE." The full stop is added when missing. The
// path is shown as every name is (its bytes that are no UTF-8 in the tag
// code page); the control bytes of path and message alike are escaped, so
// that a file name cannot steer the terminal.
std::string ErrorLine(const std::string& path, std::string message, TCodePage page)
{
    if (message.empty() || message.back() != '.')
        message += '.';
    return "pellucon-list: " + (path.empty() ? "" : ShownName(path, page) + ": ") + EscapeControls(message);
}

// FOLDER and --output must be folders: say so plainly, before the walk and
// not after it, rather than failing on "PATH/". The message names the path
// as given, without the "/" the run appends.
void CheckIsFolder(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        ThrowIoErrno(errno, path);
    if (!S_ISDIR(st.st_mode))
        throw EInOutError(kIoFileNotFound, "Not a folder", path);
}

// Fails before the walk, not after it, when the lists cannot go there.
void CheckOutputFolder(const std::string& outputDir)
{
    CheckIsFolder(outputDir);
    if (::faccessat(AT_FDCWD, outputDir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        ThrowIoErrno(errno, outputDir);
}

std::string SecondsText(std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string Summary(const TRunState& state, const TRunOptions& options, int skipped,
                    std::chrono::steady_clock::duration elapsed)
{
    const std::string output = ShownName(state.OutputDir, options.codePage);
    std::string text = std::to_string(state.SongTotal) + (state.SongTotal == 1 ? " song" : " songs");
    if (skipped > 0)
        text += " (" + std::to_string(skipped) + " skipped)";
    switch (options.format) {
    case TListFormat::Html: text += ", list written to " + output + "songs.htm"; break;
    case TListFormat::Text: text += ", list written to " + output + "songs.bbs"; break;
    case TListFormat::None: text += ", no list written (no format chosen)"; break;
    }
    return text + ", in " + SecondsText(elapsed) + ".";
}

int Run(const TListCommand& command)
{
    const auto started = std::chrono::steady_clock::now();
    TProgressLine progress(!command.quiet && ::isatty(STDERR_FILENO) == 1);

    StoredSettings defaults;
    TCodePage storedCodePage = kDefaultCodePage;
    TTagOrder storedTagOrder = kDefaultTagOrder;
    // Names in messages are read in the run's code page once it is known.
    TCodePage page = command.codePage.value_or(kDefaultCodePage);
    SettingsStore store;
    try {
        defaults = ReadListDefaults(store);
        if (!command.codePage)
            storedCodePage = ReadCodePageSetting(store);
        if (!command.tagOrder)
            storedTagOrder = TagOrderFromWord(ReadTagOrderSetting(store)).value_or(kDefaultTagOrder);
    } catch (const ERegistryException& error) {
        progress.Message(ErrorLine(store.filePath(), error.what(), page));
        return kExitError;
    }

    TRunState state;
    TListRun run;
    int skipped = 0;  // folders, and songs under --keep-going, left out
    try {
        run = MakeListRun(defaults, command, CurrentFolder(), storedCodePage, storedTagOrder);
        page = run.options.codePage;
        // Both types at start-up, as in the window; a mask chosen narrows them.
        state.ScanMP3 = true;
        state.ScanVQF = true;
        ApplyScanMask(run.mask, state);
        state.OutputDir = run.outputDir;
        CheckIsFolder(run.options.ScanFolder);
        if (run.options.format != TListFormat::None)
            CheckOutputFolder(state.OutputDir);

        TRunCallbacks callbacks;
        callbacks.phase = [&](TRunPhase phase) {
            if (phase == TRunPhase::Sort)
                progress.SortStarted();
        };
        callbacks.gauge = [&](int percent) { progress.SortPercent(percent); };
        callbacks.fileExamined = [&] { progress.FileExamined(state.SongCount); };
        // A list without a folder's songs is written, but it is not the
        // whole tree: the run ends with 1, as find does.
        callbacks.folderSkipped = [&](const std::string& folder, const EInOutError& error) {
            progress.Message(ErrorLine(folder, std::string("folder skipped: ") + error.what(), page));
            ++skipped;
        };
        // Told on a terminal only: elsewhere the wait is no news.
        callbacks.outputBusy = [&](const std::string& folder) {
            if (progress.enabled())
                progress.Message("pellucon-list: waiting for another run writing into " + ShownName(folder, page) +
                                 " ...");
        };
        if (command.keepGoing)
            callbacks.songSkipped = [&](const std::string& path, const EInOutError& error) {
                progress.Message(ErrorLine(path, std::string("song skipped: ") + error.what(), page));
                ++skipped;
            };
        RunGeneration(state, run.options, callbacks);
    } catch (const EInOutError& error) {
        progress.Message(ErrorLine(error.path(), error.what(), page));
        return kExitError;
    } catch (const std::bad_alloc&) {
        progress.Message(ErrorLine({}, "Out of memory", page));
        return kExitError;
    } catch (const std::exception& error) {
        progress.Message(ErrorLine({}, error.what(), page));
        return kExitError;
    }
    progress.Finish("Finished.\n" + Summary(state, run.options, skipped,
                                            std::chrono::steady_clock::now() - started));
    return skipped > 0 ? kExitError : 0;
}


} // namespace

int RunPelluconList(int argc, char** argv)
{
    if (!OpenClosedStandardDescriptors())
        return kExitError;
    TListCommand command;
    try {
        command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EUsageError& error) {
        std::fprintf(stderr, "pellucon-list: %s\n%s", EscapeControls(error.what()).c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (command.help || command.version) {
        std::fputs((command.help ? UsageText() : VersionText()).c_str(), stdout);
        return FinishStandardOutput("pellucon-list");
    }
    return Run(command);
}

} // namespace pellucon
