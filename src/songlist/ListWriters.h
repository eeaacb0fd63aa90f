#pragma once
// The last step of a run: "songs.htm" (HTML table from the user's templates)
// or "songs.bbs" (79-column text list in code page 866 or 437), read from the list file.

#include "songlist/GenerationRun.h"
#include "songlist/ListFile.h"

#include <string>
#include <string_view>

namespace pellucon {

// The text of a field choice for a record ("number" is songCount); a name that
// is none of the twelve gives the empty text.
std::string ChoiceText(const std::string& choice, const TSongRecord& record, int32_t songCount);

// Writes OutputDir + "songs.htm" (UTF-8 declared on its first line, lines end
// with CR LF; field-choice texts HTML-escaped, & < > " ' alike; file names
// and streams in their link form, see LinkPathText; the user's fragments as
// they stand).
void HTMLwrite(TRunState& state, TListFile& list, const TListTemplates& templates, bool headers);

// Writes OutputDir + "songs.bbs" (CR LF; code page 866, or 437 when the
// run's tag code page is Windows-1252).
void TEXTwrite(TRunState& state, TListFile& list, bool headers);

} // namespace pellucon
