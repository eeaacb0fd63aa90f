#include "settings/SettingDefs.h"

namespace pellucon {

const std::array<SettingDef, kSettingCount>& SettingDefs()
{
    using K = SettingKind;
    using I = SettingId;
    static const std::array<SettingDef, kSettingCount> defs = {{
        {I::flname, "flname", K::Boolean},
        {I::cyrillic, "cyrillic", K::Boolean},
        {I::PathToWinamp, "PathToWinamp", K::String},
        {I::song1, "song1", K::String}, {I::song2, "song2", K::String},
        {I::song3, "song3", K::String}, {I::song4, "song4", K::String},
        {I::song5, "song5", K::String}, {I::song6, "song6", K::String},
        {I::song7, "song7", K::String}, {I::song8, "song8", K::String},
        {I::schoice1, "schoice1", K::String}, {I::schoice2, "schoice2", K::String},
        {I::schoice3, "schoice3", K::String}, {I::schoice4, "schoice4", K::String},
        {I::schoice5, "schoice5", K::String}, {I::schoice6, "schoice6", K::String},
        {I::schoice7, "schoice7", K::String},
        {I::title1, "title1", K::String}, {I::title2, "title2", K::String},
        {I::title3, "title3", K::String}, {I::title4, "title4", K::String},
        {I::title5, "title5", K::String}, {I::title6, "title6", K::String},
        {I::title7, "title7", K::String}, {I::title8, "title8", K::String},
        {I::tchoice1, "tchoice1", K::String}, {I::tchoice2, "tchoice2", K::String},
        {I::tchoice3, "tchoice3", K::String}, {I::tchoice4, "tchoice4", K::String},
        {I::tchoice5, "tchoice5", K::String}, {I::tchoice6, "tchoice6", K::String},
        {I::tchoice7, "tchoice7", K::String},
        {I::mask, "mask", K::Integer},
        {I::format, "format", K::Integer},
        {I::headers, "headers", K::Boolean},
        {I::sort, "sort", K::Boolean},
        {I::fullname, "fullname", K::Boolean},
    }};
    return defs;
}

} // namespace pellucon
