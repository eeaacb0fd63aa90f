#pragma once
// What the tag editor shows for one file: its texts trimmed, taken by the
// tag order from the ID3v2 and the ID3v1 tag (raw bytes or UTF-8 as
// TSongTexts::unicode says; the caller decodes them), its bit rate and, for VQF files, the channel byte and
// the optional chunks.

#include "formats/SongTexts.h"

#include <cstdint>
#include <string>

namespace pellucon {

// Reads the file named by path without write access; a name of neither type
// is not opened (the answer's type says Neither). Failures raise EInOutError.
// For an MP3 file that is no MPEG audio, isMpegAudio is false and nothing but
// its first bytes was read.
TSongRead ReadTagView(const std::string& path, TTagOrder order = kDefaultTagOrder);

// The channel text shown for a VQF channel byte: "Stereo" for 1, "Mono" for
// 0, nullptr for any other value (the text shown stays as it is).
const char* ChannelText(uint8_t channelByte);

} // namespace pellucon
