#pragma once
// What one pellucon-list run uses: the saved settings of the window (or the
// built-in defaults when none are saved), overridden by the command line.

#include "CommandLine.h"
#include "settings/StoredSettings.h"
#include "songlist/GenerationRun.h"

#include <string>

namespace pellucon {

class SettingsStore;

struct TListRun {
    TRunOptions options;
    TScanMask mask = TScanMask::Both;
    std::string outputDir;   // ends in "/"
};

// The stored values when the store's "created" marker is set, otherwise the
// built-in defaults. Only reads: the settings file is never written.
// Raises ERegistryException when the file cannot be read.
StoredSettings ReadListDefaults(SettingsStore& store);

// Combines the defaults with the command line as the window would: a stored
// mask or format index out of range is clamped the way its radio group
// clamps it; no mask selected (TScanMask::None) leaves both types listed, as
// at start-up.
// A relative FOLDER is taken from currentFolder, so that the list and its
// link files name the songs by full paths, as the window's lists do.
// The code page is the command line's, else storedCodePage; the tag order
// the command line's, else storedTagOrder.
TListRun MakeListRun(const StoredSettings& defaults, const TListCommand& command,
                     const std::string& currentFolder, TCodePage storedCodePage = kDefaultCodePage,
                     TTagOrder storedTagOrder = kDefaultTagOrder);

} // namespace pellucon
