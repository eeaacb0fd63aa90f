/*
 * Writes the input to an in-memory file, reads an ID3v1 tag from it and holds the outcome against
 * the raw bytes, then runs the trimming over the whole input too.
 */
#include "FuzzFile.h"
#include "formats/Id3v1.h"
#include "platform/IoError.h"

using namespace pellucon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    File file = fuzz::FileWith(data, size);
    TId3v1Tag tag;
    try {
        const bool found = ReadId3v1Tag(file, static_cast<int64_t>(size), tag);
        // Reached only when the read returned normally: a shorter input must have thrown, and size
        // - 128 below cannot wrap around.
        fuzz::Require(size >= 128);
        fuzz::Require(found == (data[size - 128] == 'T' && data[size - 127] == 'A' && data[size - 126] == 'G'));
        for (const std::string& field : {tag.Title(), tag.Artist(), tag.Album(), tag.Comment()}) {
            const std::string trimmed = TrimTagField(field);
            fuzz::Require(trimmed.size() <= 30 && trimmed.find('\0') == std::string::npos);
            fuzz::Require(trimmed.empty() || trimmed.back() != ' ');
        }
    } catch (const EInOutError& e) {
        fuzz::Require(size < 128 && e.code() == kIoReadBeyondEnd);
    }
    // The trimming rule on texts of any length.
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::Require(TrimTagField(text).size() <= size);
    return 0;
}
