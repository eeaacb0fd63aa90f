#pragma once
// The code page "auto": each 8-bit text read as Windows-1251 when it reads as
// Cyrillic, as Windows-1252 otherwise, and a typed text written in the page
// that holds its letters. Collections mix Russian tags written on Cyrillic
// systems with Western tags written on Western ones; one page for all of
// them shows half of the collection wrong.
//
// Reading. The bytes 0xC0..0xFF are letters in both pages (А..я and À..ÿ), so
// the letters alone cannot tell; the shape of the words can. A word here is a
// run of letters of either page: ASCII letters and the bytes that are
// Cyrillic letters in 1251 (every letter 1252 has above 0x7F is one of them).
// - A Cyrillic word holds no ASCII letter: "Кино" is four high bytes in a
//   row, which read in 1252 as "Êèíî", a word no Western language writes.
// - A Western word holds its accented letters among plain ones ("Café",
//   "Motörhead", "Ça"), at most two of them side by side ("Coração").
// So a word of two or more high letters and no ASCII letter, and a word with
// three high letters side by side (a Cyrillic word with a Latin look-alike
// typed into it, "Kино"), count for Cyrillic; every other word that mixes
// ASCII and high letters counts for Western; each counts with its number of
// high letters, and the larger count decides. A text where neither wins (its
// high letters stand alone, one-letter words such as "в" or "è", or there
// are none) goes by weaker signs, in this order:
// 1. the symbols that differ between the pages: 0x88 and 0xB9 are "€" and
//    "№" in 1251 (common) but "ˆ" and "¹" in 1252 (rare in a title); 0x98 is
//    unassigned in 1251 and "˜" in 1252;
// 2. a word of ASCII letters: a lone accented letter among Latin words is
//    Western ("Lei è bella", "Voyage à Paris");
// 3. the lone letters themselves: one of А..я standing alone is Cyrillic
//    ("Я", "в"), except the letters that never make a word alone (Й, Ъ, Ы,
//    Ь, small and capital), which are é, Ú, Û, Ü... read in 1252; a lone
//    byte that is a letter only in 1251 (0x80..0xBF, 0xD7, 0xF7) is the
//    1252 symbol it stands for there ("£", "½", "×");
// 4. nothing left: 1251, the program's default page.
//
// Writing. A text with Cyrillic letters is written in 1251, one with
// characters only 1252 has (its accented letters) in 1252, any other in
// the page that holds it (1251 first). A text with both kinds of letters
// cannot be written in one byte each: the page chosen lacks the others.
// Some short texts cannot come back as typed, since 1251 and 1252 give their
// one or two letters the same bytes: "À" written in 1252 is the byte 0xC0,
// which reads as "А".

#include "text/CodePage.h"

#include <string_view>

namespace pellucon {

// Cp1251 when the bytes read as Cyrillic by the rule above, else Cp1252.
TCodePage AutoReadingPage(std::string_view bytes);

// The page a UTF-8 text is written in under "auto" (Cp1251 or Cp1252).
TCodePage AutoWritingPage(std::string_view utf8);

} // namespace pellucon
