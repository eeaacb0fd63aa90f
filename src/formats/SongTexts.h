#pragma once
// The texts a song file holds and the technical values shown beside them: the
// one reader that the song list and the tag editor share. Which field of an
// ID3v1 tag or a VQF header is which text, and when an MP3 file counts as
// audio at all, is decided here; callers decode the raw bytes for their use.

#include "formats/Id3v1.h"
#include "formats/Text.h"
#include "formats/Vqf.h"
#include "platform/File.h"
#include "platform/FileBytes.h"

#include <cstdint>
#include <string>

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
};

// The four 30-byte fields of an ID3v1 tag, each trimmed.
TSongTexts Id3v1SongTexts(const TId3v1Tag& tag);
// The header's texts exactly as stored, untrimmed.
TSongTexts VqfSongTexts(const TVqfHeader& header);
// Every text through TrimTagField: what the tag editor shows.
TSongTexts TrimmedSongTexts(TSongTexts texts);

struct TSongRead {
    TSongFileType type = TSongFileType::Neither;
    // MP3: the file passed IsMpegAudio; nothing else is read when it did not.
    bool isMpegAudio = false;
    bool hasId3v1Tag = false;
    // kbit/s, 0 when unknown; for a VBR MP3 the average over its audio.
    uint16_t bitRate = 0;
    int64_t seconds = 0;      // MP3: the playing time, whole seconds
    uint8_t channelByte = 0;  // VQF: 1 stereo, 0 mono, other values mean nothing
    TSongTexts texts;         // MP3 texts trimmed, VQF texts as stored
};

// Reads an open song of the given type and size: for MP3 IsMpegAudio, then
// the tag and the bit rate; for VQF the header. A file of neither type is not
// read. Failures raise EInOutError.
TSongRead ReadSongTexts(const File& file, int64_t size, TSongFileType type);
// The same over bytes read ahead. read is filled as the reading goes, so
// that after a failure it tells what was found before it (isMpegAudio).
void ReadSongTexts(const TFileBytes& bytes, int64_t size, TSongFileType type, TSongRead& read);

} // namespace pellucon
