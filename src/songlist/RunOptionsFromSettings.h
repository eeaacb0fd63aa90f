#pragma once
// The run's options from the stored control values: the one rule by which the
// window's "Generate!" and pellucon-list turn the same settings into the same
// run.

#include "settings/StoredSettings.h"
#include "songlist/GenerationRun.h"

#include <string>

namespace pellucon {

// The Format and Mask values are radio-group indexes: one past the last item
// selects the last, one below 0 means no choice.
TListFormat ListFormatOfIndex(int32_t index);
TScanMask ScanMaskOfIndex(int32_t index);

// Templates, header, sort and author choices and the list format of stored,
// for a run over scanFolder.
TRunOptions RunOptionsFromSettings(const StoredSettings& stored, std::string scanFolder);

} // namespace pellucon
