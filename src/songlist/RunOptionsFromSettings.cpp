/*
 * Turns stored control values into a run's options: radio-group indexes become enum values, the
 * other settings are copied over.
 */
#include "songlist/RunOptionsFromSettings.h"

#include <algorithm>

namespace pellucon {

TListFormat ListFormatOfIndex(int32_t index)
{
    // Clamping comes first, so a stored 7 becomes 1 and gives Text, while -5 becomes -1 and falls
    // to default.
    switch (std::clamp<int32_t>(index, -1, 1)) {
    case 0: return TListFormat::Html;
    case 1: return TListFormat::Text;
    default: return TListFormat::None;
    }
}

TScanMask ScanMaskOfIndex(int32_t index)
{
    switch (std::clamp<int32_t>(index, -1, 2)) {
    case 0: return TScanMask::Mp3;
    case 1: return TScanMask::Vqf;
    case 2: return TScanMask::Both;
    default: return TScanMask::None;
    }
}

TRunOptions RunOptionsFromSettings(const StoredSettings& stored, std::string scanFolder)
{
    TRunOptions options;
    options.ScanFolder = std::move(scanFolder);
    options.templates = {stored.song, stored.schoice, stored.title, stored.tchoice};
    options.headers = stored.headers;
    options.sort = stored.sort;
    options.fullname = stored.fullname;
    options.format = ListFormatOfIndex(stored.format);
    // The scan mask is not set from stored here.
    return options;
}

} // namespace pellucon
