#include "FuzzFile.h"
#include "formats/Text.h"
#include "text/CodePage.h"
#include "text/ControlEscape.h"
#include "text/NameDisplay.h"
#include "text/NameText.h"
#include "text/Utf8.h"

using namespace pellucon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes of either tag code page survive the trip through UTF-8.
    for (const TCodePage page : kCodePages) {
        const std::string utf8 = DecodeTagText(bytes, page);
        fuzz::Require(IsValidUtf8(utf8));
        fuzz::Require(EncodeTagText(utf8, page) == bytes);
        fuzz::Require(IsValidUtf8(DecodedName(bytes, page)));
        // Any input, valid UTF-8 or not: one byte per character at most.
        fuzz::Require(EncodeTagText(bytes, page).size() <= size);
    }

    // A shown name holds no control character and no byte that is no UTF-8.
    const std::string shown = ShownName(bytes, TCodePage::Cp1252);
    fuzz::Require(IsValidUtf8(shown) && EscapeControls(shown) == shown);

    const std::string latin = DecodeCyrillic(bytes);
    fuzz::Require(latin.size() <= 2 * size);
    if (IsValidUtf8(bytes))
        fuzz::Require(IsValidUtf8(latin));

    const std::string clean = SanitizeFileName(std::string(bytes));
    fuzz::Require(clean.size() == size && clean.find_first_of("\"*/:<>?\\|") == std::string::npos);
    fuzz::Require(UpCaseAscii(std::string(bytes)).size() == size);
    SongFileType(bytes);
    return 0;
}
