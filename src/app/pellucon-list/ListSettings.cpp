#include "ListSettings.h"

#include "settings/CodePageSetting.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace pellucon {

namespace {

// A radio group's index as the window sets it: above the last item selects
// the last, below -1 counts as -1 (no selection).
int ClampIndex(int32_t index, int lastItem) { return std::clamp<int32_t>(index, -1, lastItem); }

// "music" and "./music" below currentFolder; "." is currentFolder itself.
std::string FullFolderPath(std::string folder, const std::string& currentFolder)
{
    if (folder.empty() || folder.front() == '/')
        return folder;
    while (folder.rfind("./", 0) == 0) {
        folder.erase(0, 2);
        while (!folder.empty() && folder.front() == '/')
            folder.erase(0, 1);
    }
    if (folder == "." || folder.empty())
        return currentFolder;
    return currentFolder + (currentFolder.back() == '/' ? "" : "/") + folder;
}

} // namespace

StoredSettings ReadListDefaults(SettingsStore& store)
{
    if (store.IsCreated())
        return ReadStoredSettings(store);
    return StoredSettings::BuiltInDefaults();
}

TCodePage ReadListCodePage(SettingsStore& store)
{
    return CodePageFromNumber(ReadCodePageSetting(store)).value_or(kDefaultCodePage);
}

TListRun MakeListRun(const StoredSettings& defaults, const TListCommand& command,
                     const std::string& currentFolder, TCodePage storedCodePage)
{
    TListRun run;
    TRunOptions& options = run.options;
    options.ScanFolder = FullFolderPath(command.folder, currentFolder);
    options.templates.song = defaults.song;
    options.templates.schoice = defaults.schoice;
    options.templates.title = defaults.title;
    options.templates.tchoice = defaults.tchoice;
    options.headers = command.headers.value_or(defaults.headers);
    options.sort = command.sort.value_or(defaults.sort);
    options.fullname = command.fullname.value_or(defaults.fullname);
    options.format = command.format.value_or(ClampIndex(defaults.format, 1));
    options.codePage = command.codePage.value_or(storedCodePage);

    switch (command.mask.value_or(ClampIndex(defaults.mask, 2))) {
    case 0: run.scanMP3 = true; run.scanVQF = false; break;
    case 1: run.scanMP3 = false; run.scanVQF = true; break;
    case 2: run.scanMP3 = true; run.scanVQF = true; break;
    default: break;  // no selection: the flags stay as set at start-up
    }

    run.outputDir = command.output ? *command.output : currentFolder;
    if (!run.outputDir.empty() && run.outputDir.back() != '/')
        run.outputDir += '/';
    return run;
}

} // namespace pellucon
