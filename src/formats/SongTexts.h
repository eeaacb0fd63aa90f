#pragma once
// The texts a song file holds and the technical values shown beside them: the
// one reader that the song list and the tag editor share. Which field of an
// ID3v1 tag or a VQF header is which text, and when an MP3 file counts as
// audio at all, is decided here; callers decode the raw bytes for their use.

#include "formats/Id3v1.h"
#include "formats/Id3v2.h"
#include "formats/Text.h"
#include "formats/Vqf.h"
#include "platform/File.h"
#include "platform/FileBytes.h"
#include "text/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucon {

// Raw bytes as stored, in the tag code page the user chose (see text/CodePage.h).
struct TSongTexts {
    std::string title;
    std::string artist;     // the MP3 artist, the VQF "AUTH" text
    std::string album;
    std::string comment;
    std::string copyright;  // VQF only
    bool hasFileChunk = false;
    std::string fileText;   // VQF "FILE" chunk
    bool hasAlbumChunk = false;
    // MP3 only: the year, the genre's name and the track number as text.
    std::string year;
    std::string genre;
    std::string track;
    // Which texts came from a Unicode ID3v2 frame and hold UTF-8, not bytes
    // in the tag code page.
    struct TUnicode {
        bool title = false, artist = false, album = false, comment = false;
        bool year = false, genre = false, track = false;
    } unicode;
};

// A text of TSongTexts as UTF-8: bytes in the tag code page decoded, UTF-8 as it is.
inline std::string DecodeSongText(const std::string& bytes, bool unicode, TCodePage page)
{
    return unicode ? bytes : DecodeTagText(bytes, page);
}

// Which tag's text a field shows when an MP3 file has both: id3v2 (each
// field from the ID3v2 tag where it holds that field, else from the ID3v1
// tag) or id3v1 (the ID3v1 texts whenever the file has that tag).
enum class TTagOrder { Id3v2, Id3v1 };
inline constexpr TTagOrder kDefaultTagOrder = TTagOrder::Id3v2;
// "id3v2" or "id3v1", as the setting and the command lines write it.
const char* TagOrderWord(TTagOrder order);
std::optional<TTagOrder> TagOrderFromWord(std::string_view word);
// Each order with its word, the default first: the choices of --tag-order.
std::vector<std::pair<std::string, TTagOrder>> TagOrderWords();

// The four 30-byte fields of an ID3v1 tag, each trimmed.
TSongTexts Id3v1SongTexts(const TId3v1Tag& tag);
// The header's texts exactly as stored, untrimmed.
TSongTexts VqfSongTexts(const TVqfHeader& header);
// Every text through TrimTagField: what the tag editor shows.
TSongTexts TrimmedSongTexts(TSongTexts texts);

struct TSongRead {
    TSongFileType type = TSongFileType::Neither;
    // MP3: the file passed IsMpegAudio; nothing but an ID3v2 tag at its
    // start (whose block holds the frame the test looks for) is read when
    // it did not, and no texts are kept.
    bool isMpegAudio = false;
    bool hasId3v1Tag = false;
    // kbit/s, 0 when unknown; for a VBR MP3 the average over its audio.
    uint16_t bitRate = 0;
    int64_t seconds = 0;      // MP3: the playing time, whole seconds
    uint8_t channelByte = 0;  // VQF: 1 stereo, 0 mono, other values mean nothing
    TSongTexts texts;         // MP3: the ID3v1 texts trimmed; VQF texts as stored
    TId3v2Texts id3v2;        // MP3: the ID3v2 tag's texts, if it has one
};

// The texts an MP3 file shows under the tag order (VQF: read.texts).
// A file without an ID3v2 tag gives read.texts under either order.
TSongTexts SongTextsByOrder(const TSongRead& read, TTagOrder order);

// One text under the tag order as SongTextsByOrder gives it, without a copy:
// a view of read's bytes, valid while read lives.
enum class TSongTextField { Title, Artist, Album, Comment, Year, Genre, Track };
struct TSongTextRef {
    std::string_view bytes;
    bool unicode = false;
};
TSongTextRef SongTextByOrder(const TSongRead& read, TTagOrder order, TSongTextField field);

// The tags the file has, "ID3v2.3 and ID3v1", "ID3v1", "ID3v2.4"; empty for none.
std::string TagNames(const TSongRead& read);

// Reads an open song of the given type and size: for MP3 IsMpegAudio, then
// the tag and the bit rate; for VQF the header. A file of neither type is not
// read. Failures raise EInOutError.
TSongRead ReadSongTexts(const File& file, int64_t size, TSongFileType type);
// The same over bytes read ahead. read is filled as the reading goes, so
// that after a failure it tells what was found before it (isMpegAudio).
// id3v2Fields picks the ID3v2 texts read (see ReadId3v2Texts).
void ReadSongTexts(const TFileBytes& bytes, int64_t size, TSongFileType type, TSongRead& read,
                   unsigned id3v2Fields = kId3v2AllFields);

} // namespace pellucon
