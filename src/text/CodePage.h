#pragma once
// The tag code page: which single-byte code page the bytes of ID3v1 and VQF
// texts, and the bytes of a file name that are no UTF-8, are read in.
// Windows-1251 (Cyrillic) is the default; Windows-1252 (Western) is the
// choice for Latin-1 tags; "auto" reads each text in the one of the two it
// reads as (see AutoCodePage.h), for collections that mix both. The
// program's texts are UTF-8; decoding is total (a byte the page leaves
// unassigned maps to the C1 control of the same number), so every byte
// round-trips.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucon {

// Auto is no page of its own: each text is read and written in Cp1251 or
// Cp1252 (ReadingCodePage, WritingCodePage).
enum class TCodePage { Cp1251, Cp1252, Auto };

inline constexpr TCodePage kDefaultCodePage = TCodePage::Cp1251;
// Every tag code page, in the order the program offers them.
inline constexpr TCodePage kCodePages[] = {TCodePage::Cp1251, TCodePage::Cp1252, TCodePage::Auto};

// 1251 and 1252; none for any other number. The one place that says which
// numbers name a code page: the setting and the command lines ask it.
std::optional<TCodePage> CodePageFromNumber(long number);
// "1251", "1252" or "auto" exactly, as a command line or the setting gives
// it; none for other text.
std::optional<TCodePage> CodePageFromText(std::string_view text);
// Each page with the word a command line names it by ("1251", "auto"), in
// the order the program offers them: the choices of the --codepage options.
std::vector<std::pair<std::string, TCodePage>> CodePageWords();
// The word of CodePageWords.
std::string CodePageWord(TCodePage page);
// 1251 or 1252; 0 for Auto, which is no single page.
int CodePageNumber(TCodePage page);
// "Windows-1251", "Windows-1252" or "Automatic".
const char* CodePageName(TCodePage page);
// What the page writes: "Cyrillic", "Western" or "Cyrillic or Western".
const char* CodePageScript(TCodePage page);

// The page the bytes of one text are read in: page itself, or for Auto the
// one the text reads as.
TCodePage ReadingCodePage(std::string_view bytes, TCodePage page);
// The page a text is written in: page itself, or for Auto the one that holds
// its letters.
TCodePage WritingCodePage(std::string_view utf8, TCodePage page);

// Decodes in ReadingCodePage.
std::string DecodeTagText(std::string_view bytes, TCodePage page);

// Encodes in WritingCodePage. A character the page lacks, and a byte that
// starts no UTF-8 character, becomes "?"; CharactersMissing tells beforehand
// which ones those are.
std::string EncodeTagText(std::string_view utf8, TCodePage page);

// The characters of utf8 that its WritingCodePage cannot store, each once,
// in the order of their first appearance, each as UTF-8 (a byte that starts
// no UTF-8 character is given as that byte alone).
std::vector<std::string> CharactersMissing(std::string_view utf8, TCodePage page);

// Whether the stored bytes of utf8 read back as utf8. Always so in a single
// page for a text it holds; under Auto a short text can read back in the
// other page ("É" stored in 1252 reads as "Й").
bool ReadsBackAsWritten(std::string_view utf8, TCodePage page);

} // namespace pellucon
