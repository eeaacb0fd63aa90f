#pragma once
// What one save writes, as plain values: the window fills these from its
// change boxes and edit fields, the command line from its options. Texts are
// the raw bytes to store (already encoded to the tag's code page).

#include "formats/SongTexts.h"
#include "text/CodePage.h"

#include <optional>
#include <string>
#include <string_view>

namespace pellucon {

// The VQF "FILE" chunk: dropped, or written with this text.
struct TFileChunkEdit {
    bool present = true;
    std::string text;
};

// Each field either stays as the file holds it (nullopt) or becomes these
// bytes. MP3 files take title, artist, album and comment (each cut to 30
// bytes in ID3v1), year, genre and track; VQF files take the six texts, and
// a set album also makes the "ALBM" chunk exist, even empty.
struct TTagEdits {
    std::optional<std::string> title;      // MP3 title, VQF "NAME"
    std::optional<std::string> artist;     // MP3 artist, VQF "AUTH"
    std::optional<std::string> album;      // MP3 album, VQF "ALBM"
    std::optional<std::string> comment;    // MP3 comment, VQF "COMT"
    std::optional<std::string> copyright;  // VQF "(c) " only
    std::optional<TFileChunkEdit> fileChunk;  // VQF "FILE" only
    std::optional<std::string> year;        // MP3 only: digits (ID3v1 keeps 4)
    std::optional<unsigned char> genre;     // MP3 only: a number of the genre list
    std::optional<unsigned char> track;     // MP3 only: 1..255, 0 for none
    // The same title, artist, album and comment as typed (UTF-8), for an
    // ID3v2 tag, which stores them as Unicode and whole. A field set above
    // but not here is read back from its bytes in the rename rule's code page.
    struct TUnicodeTexts {
        std::optional<std::string> title, artist, album, comment;
    } unicode;
    // MP3: a file without an ID3v2 tag gets one (ID3v2.4) holding its texts.
    bool addId3v2 = false;
};

// Whether and how a saved file is renamed after its artist and title.
struct TRenameRule {
    bool enabled = false;
    bool withArtist = false;      // "artist - title", else the title alone
    bool decodeCyrillic = false;  // Cyrillic letters transliterated to Latin
    TCodePage codePage = kDefaultCodePage;  // the tag texts are read in it
    // Which tag's texts name an MP3 file that has both: the texts it shows.
    TTagOrder tagOrder = kDefaultTagOrder;
};

} // namespace pellucon
