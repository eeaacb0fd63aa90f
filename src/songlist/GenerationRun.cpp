/*
 * Turns a set of options into a finished run by passing one private list file through the walk,
 * the link files, the sort and a writer. These steps share the run state, which outlives the run,
 * so its per-run fields are reset before the walk. The scan flags and OutputDir are not set by
 * RunGeneration: the caller fills them in first, the flags through ApplyScanMask if it likes. An
 * exception from a step passes to the caller and skips the later steps.
 */
#include "songlist/GenerationRun.h"

#include "platform/FolderLock.h"
#include "songlist/FolderWalk.h"
#include "songlist/LinkFiles.h"
#include "songlist/ListFile.h"
#include "songlist/ListWriters.h"
#include "songlist/Sort.h"
#include "text/NameDisplay.h"

#include <algorithm>
#include <optional>
#include <thread>

namespace pellucon {

namespace {

void ShowStatus(const TRunCallbacks& callbacks, const std::string& text)
{
    // Every callback may be left unset, and calling an empty std::function throws.
    if (callbacks.status)
        callbacks.status(text);
}

void ShowGauge(const TRunCallbacks& callbacks, bool visible)
{
    if (callbacks.gaugeVisible)
        callbacks.gaugeVisible(visible);
}

void Begin(const TRunCallbacks& callbacks, TRunPhase phase)
{
    if (callbacks.phase)
        callbacks.phase(phase);
}

} // namespace

void ApplyScanMask(TScanMask mask, TRunState& state)
{
    switch (mask) {
    case TScanMask::Mp3: state.ScanMP3 = true; state.ScanVQF = false; break;
    case TScanMask::Vqf: state.ScanMP3 = false; state.ScanVQF = true; break;
    case TScanMask::Both: state.ScanMP3 = true; state.ScanVQF = true; break;
    case TScanMask::None: break;
    }
}

int DefaultJobs()
{
    const auto processors = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may answer 0 when the count is unknown; the clamp makes that 1, so the
    // walk reads serially.
    return std::clamp(processors, 1, 8);
}

void RunGeneration(TRunState& state, const TRunOptions& options, const TRunCallbacks& callbacks)
{
    // The walk reports this path even before its first candidate, so a path left from the previous
    // run would show up.
    state.StatusPath.clear();
    ShowStatus(callbacks, "Working...");

    // Private and temporary: removed when this function leaves, on every path.
    TListFile list = TListFile::CreatePrivate();

    state.ComposeAuthor = options.fullname;
    state.CodePage = options.codePage;
    state.TagOrder = options.tagOrder;
    // Anything but the HTML list counts as the text list: no link files.
    state.TextList = options.format != TListFormat::Html;
    // HTMLwrite starts a header row when the author differs from this one.
    state.LastAuthor.clear();
    state.SongCount = 0;

    Begin(callbacks, TRunPhase::Walk);
    const int jobs = options.jobs > 0 ? options.jobs : DefaultJobs();
    scandirs(state, list, options.ScanFolder, callbacks, jobs);

    // From the first link file to the list's last byte, one run at a time.
    std::optional<TFolderLock> outputLock;
    if (options.format != TListFormat::None) {
        outputLock.emplace(state.OutputDir, [&] {
            if (callbacks.outputBusy)
                callbacks.outputBusy(state.OutputDir);
        });
    }
    // The HTML list links VQF songs through their link files.
    if (!state.TextList)
        WriteLinkFiles(state, list, jobs);

    // The total is kept for the sort and the closing text, since HTMLwrite counts from 0 again to
    // number its rows.
    state.SongTotal = state.SongCount;
    state.SongCount = 0;

    // Link names are settled before this, in walk order: of two VQF songs with stream "a.vql", the
    // first met keeps it and the other becomes "a (2).vql", however they sort.
    if (options.sort) {
        Begin(callbacks, TRunPhase::Sort);
        ShowStatus(callbacks, "Sorting... ");
        ShowGauge(callbacks, true);
        const std::function<void(int)> noGauge = [](int) {};
        sortf(list, state.SongTotal, callbacks.gauge ? callbacks.gauge : noGauge);
        ShowGauge(callbacks, false);
    }

    switch (options.format) {
    case TListFormat::Html:
        Begin(callbacks, TRunPhase::Write);
        HTMLwrite(state, list, options.templates, options.headers);
        break;
    case TListFormat::Text:
        Begin(callbacks, TRunPhase::Write);
        TEXTwrite(state, list, options.headers);
        break;
    case TListFormat::None:
        break;
    }

    ShowStatus(callbacks, RunFinishedText(state, options));
}

std::string RunFinishedText(const TRunState& state, const TRunOptions& options)
{
    std::string text = "Finished. " + std::to_string(state.SongTotal) + (state.SongTotal == 1 ? " song" : " songs");
    switch (options.format) {
    case TListFormat::Html: return text + " in " + ShownName(state.OutputDir + "songs.htm", options.codePage);
    case TListFormat::Text: return text + " in " + ShownName(state.OutputDir + "songs.bbs", options.codePage);
    case TListFormat::None: break;
    }
    return text + ", no list written.";
}

} // namespace pellucon
