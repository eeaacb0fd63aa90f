#pragma once
// The header chunks of a TwinVQ file: "TWIN97012000", the COMM chunk and the
// text chunks NAME, COMT, "(c) ", FILE (optional), AUTH, ALBM (optional).

#include "platform/File.h"
#include "platform/FileBytes.h"
#include "platform/SafeWriter.h"
#include "platform/WritableFile.h"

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

// The header bytes RewriteVqfHeader writes: VqfHeaderLength(toWrite) + 4
// bytes from offset 0, over the first VqfHeaderLength(asRead) + 4 of the file.
std::string RenderVqfHeader(const TVqfHeader& asRead, const TVqfHeader& toWrite);

using VqfProgress = std::function<void(int percent)>;

// Writes toWrite's texts and flags, the channel of toWrite.ChannelByte (1
// stereo) and asRead's COMM bytes into the song opened for writing. Same
// length: in place, through the song's descriptor; a write that fails puts
// the old bytes back. Otherwise through a copy made by the safe writer in the
// folder the song was opened in: unnamed until it replaces the song, whole,
// so a failure, a kill or a file size limit leaves the song as it was and no
// copy behind. stepHook sees the safe writer's steps (for tests).
void RewriteVqfHeader(TWritableFile& song, const TVqfHeader& asRead, const TVqfHeader& toWrite,
                      const VqfProgress& progress, const std::function<void(SafeWriteStep)>& stepHook = {});
// The same for the song at path, opened for writing here.
void RewriteVqfHeader(const std::string& path, const TVqfHeader& asRead,
                      const TVqfHeader& toWrite, const VqfProgress& progress);

} // namespace pellucon
