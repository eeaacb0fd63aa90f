#include "formats/Mpeg.h"

#include "formats/Id3v1.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pellucon {

namespace {

using Word = std::array<unsigned char, 2>;

enum class RateTable { None, Mpeg1Layer3, Mpeg1Layer2, Mpeg2Lsf };

// Which bit-rate table a header word selects. "ID" (the start of an ID3v2
// tag) counts as a header word but selects no table.
RateTable TableOf(const Word& w)
{
    if (w[0] != 0xFF)
        return RateTable::None;
    switch (w[1]) {
    case 0xFB:
    case 0xFA: return RateTable::Mpeg1Layer3;
    case 0xFD: return RateTable::Mpeg1Layer2;
    case 0xF3:
    case 0xF2:
    case 0xE3:
    case 0xE2: return RateTable::Mpeg2Lsf;
    default: return RateTable::None;
    }
}

bool IsId3v2Start(const Word& w) { return w[0] == 'I' && w[1] == 'D'; }
bool IsRiffStart(const Word& w) { return w[0] == 'R' && w[1] == 'I'; }
bool IsAcceptedWord(const Word& w) { return IsId3v2Start(w) || TableOf(w) != RateTable::None; }

Word ReadWord(const TFileBytes& bytes, int64_t offset)
{
    Word w{};
    bytes.readAt(offset, w.data(), w.size());
    return w;
}

uint32_t BigEndian32(const unsigned char* b)
{
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

// kbit/s by bit-rate index; indexes 0 (free format) and 15 (forbidden) are 0.
constexpr std::array<uint16_t, 16> kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80,  96,
                                                   112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<uint16_t, 16> kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96,  112,
                                                   128, 160, 192, 224, 256, 320, 384, 0};
// MPEG-2 and MPEG 2.5 at low sampling frequencies, Layers II and III.
constexpr std::array<uint16_t, 16> kMpeg2Lsf = {0,  8,  16, 24,  32,  40,  48,  56,
                                                64, 80, 96, 112, 128, 144, 160, 0};

// The frame header that the bit rate is read from: its offset and its
// header word.
struct FrameAt {
    int64_t at = 0;
    Word held{};
};

FrameAt LocateFrame(const TFileBytes& bytes)
{
    FrameAt frame;
    frame.held = ReadWord(bytes, 0);
    if (IsId3v2Start(frame.held) && bytes.size() > 128) {
        // The ID3v2 size is synchsafe, 7 bits per byte; the frame follows the
        // tag and its 10-byte header. A size past the end fails on the read.
        std::array<unsigned char, 4> s{};
        bytes.readAt(6, s.data(), s.size());
        frame.at = int64_t{s[0]} * 2097152 + int64_t{s[1]} * 16384 + int64_t{s[2]} * 128 + s[3] + 10;
        frame.held = ReadWord(bytes, frame.at);
    }
    if (IsRiffStart(frame.held)) {
        frame.at = 60;
        frame.held = ReadWord(bytes, frame.at);
        if (!IsAcceptedWord(frame.held)) {
            frame.at = 72;
            frame.held = ReadWord(bytes, frame.at);
        }
    }
    return frame;
}

uint16_t BitRateOf(const Word& held, unsigned char third)
{
    const unsigned index = third >> 4u;
    switch (TableOf(held)) {
    case RateTable::Mpeg1Layer3: return kMpeg1Layer3[index];
    case RateTable::Mpeg1Layer2: return kMpeg1Layer2[index];
    case RateTable::Mpeg2Lsf: return kMpeg2Lsf[index];
    case RateTable::None: break;
    }
    return 0;
}

// The count of frames and of audio bytes that a "Xing" or "VBRI" header of
// the first frame gives. Frames 0: none, or an "Info" header (constant rate).
struct VbrCounts {
    uint32_t frames = 0;
    uint32_t bytes = 0;   // 0 when the header does not tell
};

// Where the "Xing" header stands behind the frame header: past the side
// information, whose size depends on the version and on mono.
int64_t XingOffset(bool mpeg1, bool mono)
{
    if (mpeg1)
        return mono ? 4 + 17 : 4 + 32;
    return mono ? 4 + 9 : 4 + 17;
}

VbrCounts ReadVbrCounts(const TFileBytes& bytes, int64_t length, int64_t at, bool mpeg1, bool mono)
{
    VbrCounts counts;
    const int64_t xing = at + XingOffset(mpeg1, mono);
    // "Xing" or "Info", flags, frames, bytes.
    if (xing + 16 <= length) {
        std::array<unsigned char, 16> x{};
        bytes.readAt(xing, x.data(), x.size());
        const bool isXing = x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g';
        const bool isInfo = x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o';
        if (isInfo)
            return counts;
        if (isXing) {
            const uint32_t flags = BigEndian32(&x[4]);
            std::size_t next = 8;
            if (flags & 1u) {
                counts.frames = BigEndian32(&x[next]);
                next += 4;
            }
            if (flags & 2u)
                counts.bytes = BigEndian32(&x[next]);
            return counts;
        }
    }
    // "VBRI", version, delay, quality, bytes, frames: always 32 bytes behind
    // the frame header.
    const int64_t vbri = at + 4 + 32;
    if (vbri + 18 <= length) {
        std::array<unsigned char, 18> v{};
        bytes.readAt(vbri, v.data(), v.size());
        if (v[0] == 'V' && v[1] == 'B' && v[2] == 'R' && v[3] == 'I') {
            counts.bytes = BigEndian32(&v[10]);
            counts.frames = BigEndian32(&v[14]);
        }
    }
    return counts;
}

constexpr std::array<int64_t, 3> kMpeg1Rates = {44100, 48000, 32000};

} // namespace

bool IsMpegAudio(const TFileBytes& bytes, int64_t length)
{
    if (length < 128)
        return false;
    Word held = ReadWord(bytes, 0);
    if (IsRiffStart(held))
        held = ReadWord(bytes, 60);
    // The second look at 72 is taken for any unrecognised start.
    if (!IsAcceptedWord(held))
        held = ReadWord(bytes, 72);
    return IsAcceptedWord(held);
}

bool IsMpegAudio(const File& file, int64_t length) { return IsMpegAudio(TFileBytes(file), length); }

uint16_t GetBitRate(const TFileBytes& bytes)
{
    const FrameAt frame = LocateFrame(bytes);
    unsigned char third = 0;
    bytes.readAt(frame.at + 2, &third, 1);
    return BitRateOf(frame.held, third);
}

uint16_t GetBitRate(const File& file) { return GetBitRate(TFileBytes(file)); }

TMpegTiming GetMpegTiming(const TFileBytes& bytes, int64_t length)
{
    TMpegTiming timing;
    const FrameAt frame = LocateFrame(bytes);
    unsigned char third = 0;
    bytes.readAt(frame.at + 2, &third, 1);
    timing.BitRate = BitRateOf(frame.held, third);
    if (timing.BitRate != 0)
        timing.Seconds = length * 8 / (int64_t{timing.BitRate} * 1000);

    // Only Layer III frames carry the VBR headers; the fourth header byte
    // tells mono apart.
    const RateTable table = TableOf(frame.held);
    if (table != RateTable::Mpeg1Layer3 && table != RateTable::Mpeg2Lsf)
        return timing;
    const unsigned rateIndex = (third >> 2u) & 3u;
    if (rateIndex == 3 || frame.at + 4 > length)
        return timing;
    unsigned char fourth = 0;
    bytes.readAt(frame.at + 3, &fourth, 1);
    const bool mpeg1 = table == RateTable::Mpeg1Layer3;
    const bool mono = (fourth >> 6u) == 3;
    const VbrCounts counts = ReadVbrCounts(bytes, length, frame.at, mpeg1, mono);
    if (counts.frames == 0)
        return timing;

    // MPEG-2 halves the sampling rates of MPEG-1, MPEG 2.5 quarters them;
    // a Layer III frame holds 1152 samples in MPEG-1, 576 otherwise.
    int64_t rate = kMpeg1Rates[rateIndex];
    if (!mpeg1)
        rate /= frame.held[1] == 0xE3 || frame.held[1] == 0xE2 ? 4 : 2;
    const int64_t samplesPerFrame = mpeg1 ? 1152 : 576;
    const int64_t samples = int64_t{counts.frames} * samplesPerFrame;

    int64_t audioBytes = counts.bytes;
    if (audioBytes == 0) {
        // The audio runs from the first frame to the ID3v1 tag, if any.
        audioBytes = length - frame.at;
        TId3v1Tag tag;
        if (length >= 128 && ReadId3v1Tag(bytes, length, tag))
            audioBytes -= 128;
    }
    // kbit/s = bytes * 8 / (samples / rate) / 1000, rounded half up.
    const int64_t num = std::max<int64_t>(audioBytes, 0) * 8 * rate;
    const int64_t den = samples * 1000;
    const int64_t kbits = (num + den / 2) / den;
    timing.BitRate = static_cast<uint16_t>(std::min<int64_t>(kbits, std::numeric_limits<uint16_t>::max()));
    timing.Seconds = samples / rate;
    timing.Vbr = true;
    return timing;
}

TMpegTiming GetMpegTiming(const File& file, int64_t length) { return GetMpegTiming(TFileBytes(file), length); }

} // namespace pellucon
