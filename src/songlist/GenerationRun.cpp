#include "songlist/GenerationRun.h"

#include "songlist/FolderWalk.h"
#include "songlist/ListFile.h"
#include "songlist/ListWriters.h"
#include "songlist/Sort.h"

namespace pellucon {

namespace {

void ShowStatus(const TRunCallbacks& callbacks, const std::string& text)
{
    if (callbacks.status)
        callbacks.status(text);
}

void ShowGauge(const TRunCallbacks& callbacks, bool visible)
{
    if (callbacks.gaugeVisible)
        callbacks.gaugeVisible(visible);
}

} // namespace

void RunGeneration(TRunState& state, const TRunOptions& options, const TRunCallbacks& callbacks)
{
    state.StatusPath.clear();
    ShowStatus(callbacks, "Working...");

    // Private and temporary: removed when this function leaves, on every path.
    TListFile list = TListFile::CreatePrivate();

    state.ComposeAuthor = options.fullname;
    state.CodePage = options.codePage;
    // Anything but the HTML item counts as the text list: no link files.
    state.TextList = options.format != 0;
    state.LastAuthor.clear();
    state.SongCount = 0;

    scandirs(state, list, options.ScanFolder, callbacks);

    state.SongTotal = state.SongCount;
    state.SongCount = 0;

    if (options.sort) {
        ShowStatus(callbacks, "Sorting... ");
        ShowGauge(callbacks, true);
        const std::function<void(int)> noGauge = [](int) {};
        sortf(list, state.SongTotal, callbacks.gauge ? callbacks.gauge : noGauge);
        ShowGauge(callbacks, false);
    }

    if (options.format == 0)
        HTMLwrite(state, list, options.templates, options.headers);
    else if (options.format == 1)
        TEXTwrite(state, list, options.headers);

    ShowStatus(callbacks, "Finished.");
}

} // namespace pellucon
