#pragma once
// What pellucon-tag prints about a file: its texts aligned for a terminal,
// one JSON object, or the plan of a dry run.

#include "formats/SongTexts.h"
#include "tags/TagSave.h"
#include "text/CodePage.h"

#include <string>

namespace pellucon {

// The path, then one "  Label      text" line per field, the bit rate and
// (VQF) the channels. Control characters of the texts are shown as escapes,
// so a tag cannot steer the terminal.
std::string ShownText(const std::string& path, const TSongRead& song, TCodePage page);

// One line: {"path":..., "type":"mp3"|"vqf", "codepage":1251, ...}.
std::string ShownJson(const std::string& path, const TSongRead& song, TCodePage page);

// What saving would write into the file and where it would go; nameTaken:
// another file has the new name, so the file would keep its own; withArtist:
// the rule names files after the artist too (the reason a name is kept).
std::string DryRunText(const TTagSavePlan& plan, TCodePage page, bool nameTaken, bool withArtist);

} // namespace pellucon
