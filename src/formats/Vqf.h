#pragma once
// The header chunks of a TwinVQ file: "TWIN97012000", the COMM chunk and the
// text chunks NAME, COMT, "(c) ", FILE (optional), AUTH, ALBM (optional).

#include "platform/File.h"
#include "platform/FileBytes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pellucon {

struct TVqfHeader {
    uint8_t CommSizeByte = 0;
    uint8_t ChannelByte = 0;   // 1 stereo, 0 mono
    uint8_t BitRate = 0;       // kbit/s, lowest bit cleared
    uint8_t SampleRateByte = 0;
    // Raw bytes in the tag code page, untrimmed.
    std::string Title;
    std::string Comment;
    std::string Copyright;
    std::string Author;
    bool HasFileChunk = false;
    std::string FileText;
    bool HasAlbumChunk = false;
    std::string Album;
};

// Reads the header from offset 0. A chunk length that points past the end of
// the file fails with error 100 before anything of that size is allocated.
TVqfHeader ReadVqfHeader(const File& file);
TVqfHeader ReadVqfHeader(const TFileBytes& bytes);

// 36 plus, for every text chunk, 8 plus its text length.
int64_t VqfHeaderLength(const TVqfHeader& header);

using VqfProgress = std::function<void(int percent)>;

// Writes toWrite's texts and flags, the channel of toWrite.ChannelByte (1
// stereo) and asRead's COMM bytes. Same length: in place. Otherwise through
// the "-incomplete." copy, which replaces the original only when complete;
// on failure the copy is removed and the original stays as it was.
void RewriteVqfHeader(const std::string& path, const TVqfHeader& asRead,
                      const TVqfHeader& toWrite, const VqfProgress& progress);

// The name of the temporary copy: song.vqf -> song-incomplete.vqf.
std::string VqfIncompletePath(const std::string& path);

} // namespace pellucon
