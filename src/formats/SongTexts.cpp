/*
 * Turns the tags of an MP3 file or the header of a VQF file into one set of texts, then decides
 * for each field which tag the shown text comes from. Reading fills a TSongRead in which the ID3v1
 * or VQF texts and the ID3v2 texts stay apart. The functions that take a tag order choose between
 * the two from that record alone, so one read serves either order. Bytes are passed on undecoded,
 * with a flag per field that tells UTF-8 from the tag code page.
 */
#include "formats/SongTexts.h"

#include "formats/Genres.h"
#include "formats/Mpeg.h"

#include <string_view>
#include <utility>

namespace pellucon {

namespace {

// A text field of the tag as TrimTagField trims it, made without a copy of
// the whole field: nothing of a field this narrow survives behind its NUL.
static_assert(TId3v1Tag::kTextWidth < 50, "TrimTagField drops the NUL and 49 bytes behind it");
// The cut at the NUL comes before the trim, so spaces in front of the NUL go too: "Abc", two
// spaces, a NUL and leftovers give "Abc". A field without a NUL is taken at its full width, as
// find then returns npos; one of spaces alone becomes empty.
std::string TrimmedField(const TId3v1Tag& tag, std::size_t offset)
{
    std::string_view text(reinterpret_cast<const char*>(tag.bytes.data() + offset), TId3v1Tag::kTextWidth);
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

TSongTexts Id3v1SongTexts(const TId3v1Tag& tag)
{
    TSongTexts texts;
    texts.title = TrimmedField(tag, TId3v1Tag::kTitle);
    texts.artist = TrimmedField(tag, TId3v1Tag::kArtist);
    texts.album = TrimmedField(tag, TId3v1Tag::kAlbum);
    texts.comment = TrimmedField(tag, TId3v1Tag::kComment);
    // The year is only 4 bytes wide; TrimmedField would read on into the fields behind it, so the
    // same cut and trim are repeated here.
    std::string_view year(reinterpret_cast<const char*>(tag.bytes.data() + TId3v1Tag::kYear), 4);
    texts.year = std::string(year.substr(0, year.find('\0')));
    while (!texts.year.empty() && texts.year.back() == ' ')
        texts.year.pop_back();
    // A number without a name in the list leaves the genre empty.
    if (const auto name = GenreName(tag.bytes[TId3v1Tag::kGenre]))
        texts.genre = std::string(*name);
    // ID3v1.1: a 0 byte in the comment's 29th place, the track number in its 30th.
    const unsigned char track = tag.bytes[TId3v1Tag::kComment + 29];
    // A comment that fills all 30 places has a character in the 29th, so its last one is not
    // mistaken for a track. Bytes 0 and 7 give "7"; 0 and 0 give no track.
    if (tag.bytes[TId3v1Tag::kComment + 28] == 0 && track != 0)
        texts.track = std::to_string(track);
    return texts;
}

TSongTexts VqfSongTexts(const TVqfHeader& header)
{
    TSongTexts texts;
    texts.title = header.Title;
    texts.artist = header.Author;
    texts.album = header.Album;
    texts.comment = header.Comment;
    texts.copyright = header.Copyright;
    texts.hasFileChunk = header.HasFileChunk;
    texts.fileText = header.FileText;
    texts.hasAlbumChunk = header.HasAlbumChunk;
    return texts;
}

TSongTexts TrimmedSongTexts(TSongTexts texts)
{
    for (std::string* text : {&texts.title, &texts.artist, &texts.album, &texts.comment, &texts.copyright,
                              &texts.fileText})
        *text = TrimTagField(std::move(*text));
    return texts;
}

// Only what is found gets assigned and nothing is reset, so read should come in freshly made. The
// order of the assignments matters when a read raises: type and isMpegAudio are already set before
// the tag and timing reads that may fail.
void ReadSongTexts(const TFileBytes& bytes, int64_t size, TSongFileType type, TSongRead& read,
                   unsigned id3v2Fields)
{
    read.type = type;
    if (type == TSongFileType::MP3) {
        // The ID3v2 texts first: the block they come in holds the audio
        // frame behind the tag too, which the MPEG header test reads next.
        TId3v2Texts id3v2 = ReadId3v2Texts(bytes, size, id3v2Fields);
        read.isMpegAudio = IsMpegAudio(bytes, size);
        if (!read.isMpegAudio)
            return;
        TId3v1Tag tag;
        // Kept only once the audio test has passed, so a file that fails it shows no ID3v2 texts.
        read.id3v2 = std::move(id3v2);
        read.hasId3v1Tag = ReadId3v1Tag(bytes, size, tag);
        if (read.hasId3v1Tag)
            read.texts = Id3v1SongTexts(tag);
        const TMpegTiming timing = GetMpegTiming(bytes, size);
        read.bitRate = timing.BitRate;
        read.seconds = timing.Seconds;
    } else if (type == TSongFileType::VQF) {
        const TVqfHeader header = ReadVqfHeader(bytes);
        read.texts = VqfSongTexts(header);
        read.bitRate = header.BitRate;
        read.channelByte = header.ChannelByte;
    }
}

const char* TagOrderWord(TTagOrder order)
{
    return order == TTagOrder::Id3v1 ? "id3v1" : "id3v2";
}

std::vector<std::pair<std::string, TTagOrder>> TagOrderWords()
{
    std::vector<std::pair<std::string, TTagOrder>> words;
    // TagOrderFromWord searches this same list, so an order left out here could be written as a
    // word but not read back. The match is exact: "ID3v2" in capitals gives nullopt.
    for (const TTagOrder order : {TTagOrder::Id3v2, TTagOrder::Id3v1})
        words.emplace_back(TagOrderWord(order), order);
    return words;
}

std::optional<TTagOrder> TagOrderFromWord(std::string_view word)
{
    for (const auto& [text, order] : TagOrderWords())
        if (word == text)
            return order;
    return std::nullopt;
}

namespace {

// Whether the texts of an MP3 file come field by field from its ID3v2 tag.
bool Id3v2Shown(const TSongRead& read, TTagOrder order)
{
    // Asking for ID3v1 first still shows the ID3v2 texts when the file has no ID3v1 tag.
    return read.type == TSongFileType::MP3 && read.id3v2.found && !(order == TTagOrder::Id3v1 && read.hasId3v1Tag);
}

// A field's text in TSongTexts (const or not), and in the ID3v2 texts.
template <class Texts>
auto& TextIn(Texts& texts, TSongTextField field)
{
    // The result is a string for TSongTexts and an optional text for the ID3v2 texts, const when
    // the argument is.
    switch (field) {
    case TSongTextField::Title: return texts.title;
    case TSongTextField::Artist: return texts.artist;
    case TSongTextField::Album: return texts.album;
    case TSongTextField::Comment: return texts.comment;
    case TSongTextField::Year: return texts.year;
    case TSongTextField::Genre: return texts.genre;
    case TSongTextField::Track: break;
    }
    return texts.track;
}

bool& UnicodeOf(TSongTexts::TUnicode& unicode, TSongTextField field)
{
    switch (field) {
    case TSongTextField::Title: return unicode.title;
    case TSongTextField::Artist: return unicode.artist;
    case TSongTextField::Album: return unicode.album;
    case TSongTextField::Comment: return unicode.comment;
    case TSongTextField::Year: return unicode.year;
    case TSongTextField::Genre: return unicode.genre;
    case TSongTextField::Track: break;
    }
    return unicode.track;
}

// A field missing here would keep its ID3v1 text in SongTextsByOrder, even where the ID3v2 tag
// holds one.
constexpr TSongTextField kTextFields[] = {TSongTextField::Title, TSongTextField::Artist, TSongTextField::Album,
                                          TSongTextField::Comment, TSongTextField::Year, TSongTextField::Genre,
                                          TSongTextField::Track};

} // namespace

// Presence decides, not length: an ID3v2 field that is held but empty still wins over a filled
// ID3v1 one.
TSongTextRef SongTextByOrder(const TSongRead& read, TTagOrder order, TSongTextField field)
{
    const std::string& v1 = TextIn(read.texts, field);
    if (!Id3v2Shown(read, order))
        return {v1, false};
    // Each field from the ID3v2 tag where it holds that field, else from the ID3v1 tag.
    if (const std::optional<TId3v2Text>& v2 = TextIn(read.id3v2, field))
        return {v2->bytes, v2->unicode};
    if (read.hasId3v1Tag)
        return {v1, false};
    return {};
}

TSongTexts SongTextsByOrder(const TSongRead& read, TTagOrder order)
{
    if (!Id3v2Shown(read, order))
        return read.texts;
    // A copy apart from read, so the views assigned below never point into the string being
    // overwritten. Flags may differ within one result: a Unicode ID3v2 title is marked true beside
    // an ID3v1 album marked false.
    TSongTexts texts = read.hasId3v1Tag ? read.texts : TSongTexts{};
    for (const TSongTextField field : kTextFields) {
        const TSongTextRef text = SongTextByOrder(read, order, field);
        TextIn(texts, field).assign(text.bytes);
        UnicodeOf(texts.unicode, field) = text.unicode;
    }
    return texts;
}

std::string TagNames(const TSongRead& read)
{
    std::string names;
    if (read.id3v2.found)
        names = Id3v2VersionName(read.id3v2.major);
    if (read.hasId3v1Tag)
        names += names.empty() ? "ID3v1" : " and ID3v1";
    return names;
}

TSongRead ReadSongTexts(const File& file, int64_t size, TSongFileType type)
{
    // The header fields come in blocks, not in a read each.
    constexpr std::size_t kBlock = 4096;
    // A failure leaves this form by exception and the partial result is lost; callers that need it
    // use the overload filling their own TSongRead.
    TSongRead read;
    ReadSongTexts(TFileBytes(file, size, kBlock), size, type, read);
    return read;
}

} // namespace pellucon
