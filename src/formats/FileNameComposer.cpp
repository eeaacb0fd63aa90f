#include "formats/FileNameComposer.h"

#include "text/NameText.h"

namespace pellucon {

std::string ComposeFileName(std::string_view title, std::string_view artist, bool withArtist,
                            bool decode)
{
    std::string name;
    if (withArtist) {
        name.append(artist);
        name.append(" - ");
    }
    name.append(title);
    name = SanitizeFileName(std::move(name));
    // The transliteration yields only ASCII letters and apostrophes, so its
    // order with the sanitiser does not matter.
    return decode ? DecodeCyrillic(name) : name;
}

} // namespace pellucon
