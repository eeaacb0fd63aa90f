#pragma once
// The first MPEG audio frame header: whether a "*.mp3" file holds MPEG audio,
// the bit rate of its first frame, and the playing time. Only a few bytes at
// fixed offsets are read; no frame is scanned or decoded.

#include "platform/File.h"
#include "platform/FileBytes.h"

#include <cstdint>

namespace pellucon {

// True when the file is taken for MPEG audio. Reads at most 6 bytes.
bool IsMpegAudio(const File& file, int64_t length);
bool IsMpegAudio(const TFileBytes& bytes, int64_t length);

// The bit rate in kbit/s of the frame header found, 0 when unknown.
// Reads at most 13 bytes.
uint16_t GetBitRate(const File& file);
uint16_t GetBitRate(const TFileBytes& bytes);

// What the list and the tag display show of an MPEG file.
struct TMpegTiming {
    uint16_t BitRate = 0;  // kbit/s, 0 when unknown
    int64_t Seconds = 0;   // whole seconds, remainder dropped
    bool Vbr = false;      // taken from a "Xing" or "VBRI" header
};

// A first frame that holds a "Xing" or "VBRI" header with a frame count gives
// the time of those frames and the average bit rate over the audio bytes,
// rounded to the nearest kbit/s. Any other file (an "Info" header marks a
// constant rate) gives the first frame's bit rate and length * 8 / rate.
TMpegTiming GetMpegTiming(const File& file, int64_t length);
TMpegTiming GetMpegTiming(const TFileBytes& bytes, int64_t length);

} // namespace pellucon
