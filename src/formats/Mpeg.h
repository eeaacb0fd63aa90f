#pragma once
// The first MPEG audio frame header: whether a "*.mp3" file holds MPEG audio,
// and the bit rate of its first frame. Only a few bytes at fixed offsets are
// read; no frame is scanned or decoded.

#include "platform/File.h"

#include <cstdint>

namespace pellucon {

// True when the file is taken for MPEG audio. Reads at most 6 bytes.
bool IsMpegAudio(const File& file, int64_t length);

// The bit rate in kbit/s of the frame header found, 0 when unknown.
// Reads at most 13 bytes.
uint16_t GetBitRate(const File& file);

} // namespace pellucon
