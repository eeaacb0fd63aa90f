#include "FuzzFile.h"
#include "formats/Cp1251.h"
#include "formats/Text.h"

using namespace pellucon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Windows-1251 bytes survive the trip through UTF-8.
    const std::string utf8 = Cp1251ToUtf8(bytes);
    fuzz::Require(IsValidUtf8(utf8));
    fuzz::Require(Utf8ToCp1251(utf8) == bytes);
    fuzz::Require(IsValidUtf8(DecodeFileNameForDisplay(bytes)));

    // Any input, valid UTF-8 or not: one byte per character at most.
    fuzz::Require(Utf8ToCp1251(bytes).size() <= size);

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
