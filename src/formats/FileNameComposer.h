#pragma once
// The proposed file name of a song, composed from its tag texts.

#include <string>
#include <string_view>

namespace pellucon {

// The base of a proposed file name: artist, " - " and title (or the title
// alone without withArtist), sanitised, then transliterated when decode is set.
// Neither text is trimmed.
std::string ComposeFileName(std::string_view title, std::string_view artist, bool withArtist,
                            bool decode);

} // namespace pellucon
