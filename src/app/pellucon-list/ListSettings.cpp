/*
 * Merges saved settings with the parsed command line into the values of one run. ReadListDefaults
 * supplies the base, and MakeListRun lays each option that was given over it. Paths are settled by
 * string work alone; the disk is not consulted.
 */
#include "ListSettings.h"

#include "settings/SettingsStore.h"
#include "songlist/RunOptionsFromSettings.h"

namespace pellucon {

namespace {

// "music" and "./music" below currentFolder; "." is currentFolder itself.
std::string FullFolderPath(std::string folder, const std::string& currentFolder)
{
    if (folder.empty() || folder.front() == '/')
        return folder;
    // Inner slashes go too, so ".//music" below "/home/u" gives "/home/u/music" without a doubled
    // slash. A leading "../" is left as typed.
    while (folder.rfind("./", 0) == 0) {
        folder.erase(0, 2);
        while (!folder.empty() && folder.front() == '/')
            folder.erase(0, 1);
    }
    if (folder == "." || folder.empty())
        return currentFolder;
    // Needs a non-empty currentFolder because of back(). The test keeps the root folder right: "/"
    // and "music" give "/music".
    return currentFolder + (currentFolder.back() == '/' ? "" : "/") + folder;
}

} // namespace

StoredSettings ReadListDefaults(SettingsStore& store)
{
    if (store.IsCreated())
        return ReadStoredSettings(store);
    return StoredSettings::BuiltInDefaults();
}

TListRun MakeListRun(const StoredSettings& defaults, const TListCommand& command,
                     const std::string& currentFolder, TCodePage storedCodePage, TTagOrder storedTagOrder)
{
    TListRun run;
    run.options = RunOptionsFromSettings(defaults, FullFolderPath(command.folder, currentFolder));
    TRunOptions& options = run.options;
    options.headers = command.headers.value_or(options.headers);
    options.sort = command.sort.value_or(options.sort);
    options.fullname = command.fullname.value_or(options.fullname);
    options.format = command.format.value_or(options.format);
    options.codePage = command.codePage.value_or(storedCodePage);
    options.tagOrder = command.tagOrder.value_or(storedTagOrder);
    options.jobs = command.jobs.value_or(0);
    run.mask = command.mask.value_or(ScanMaskOfIndex(defaults.mask));

    // Unlike FOLDER, a relative output is not joined to currentFolder: "out" becomes just "out/".
    run.outputDir = command.output ? *command.output : currentFolder;
    if (!run.outputDir.empty() && run.outputDir.back() != '/')
        run.outputDir += '/';
    return run;
}

} // namespace pellucon
