#pragma once
// The 192 genres of the ID3v1 list, by number: the genre byte of an ID3v1
// tag, and the "(17)" or "17" forms of an ID3v2 genre frame.

#include <optional>
#include <string>
#include <string_view>

namespace pellucon {

inline constexpr unsigned kGenreCount = 192;

// The name of genre number; none for 192 and above (255 is "no genre").
std::optional<std::string_view> GenreName(unsigned number);
// The number of a genre's name, letters in either case; none for other text.
std::optional<unsigned> GenreNumber(std::string_view name);
// A number of one to three digits below 192 written as text ("17").
std::optional<unsigned> GenreNumberText(std::string_view text);
// A genre frame's text as a reader shows it: "(17)" and "17" become "Rock",
// "(17)Hard" the text behind the number, "(RX)" "Remix", "(CR)" "Cover",
// "((text" "(text"; other text as it stands.
std::string GenreText(std::string_view text);

} // namespace pellucon
