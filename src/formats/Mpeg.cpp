#include "formats/Mpeg.h"

#include <array>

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

Word ReadWord(const File& file, int64_t offset)
{
    Word w{};
    file.readAt(offset, w.data(), w.size());
    return w;
}

// kbit/s by bit-rate index; indexes 0 (free format) and 15 (forbidden) are 0.
constexpr std::array<uint16_t, 16> kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80,  96,
                                                   112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<uint16_t, 16> kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96,  112,
                                                   128, 160, 192, 224, 256, 320, 384, 0};
// MPEG-2 and MPEG 2.5 at low sampling frequencies, Layers II and III.
constexpr std::array<uint16_t, 16> kMpeg2Lsf = {0,  8,  16, 24,  32,  40,  48,  56,
                                                64, 80, 96, 112, 128, 144, 160, 0};

} // namespace

bool IsMpegAudio(const File& file, int64_t length)
{
    if (length < 128)
        return false;
    Word held = ReadWord(file, 0);
    if (IsRiffStart(held))
        held = ReadWord(file, 60);
    // The second look at 72 is taken for any unrecognised start.
    if (!IsAcceptedWord(held))
        held = ReadWord(file, 72);
    return IsAcceptedWord(held);
}

uint16_t GetBitRate(const File& file)
{
    int64_t at = 0;
    Word held = ReadWord(file, at);
    if (IsId3v2Start(held) && file.size() > 128) {
        // The ID3v2 size is synchsafe, 7 bits per byte; the frame follows the
        // tag and its 10-byte header. A size past the end fails on the read.
        std::array<unsigned char, 4> s{};
        file.readAt(6, s.data(), s.size());
        at = int64_t{s[0]} * 2097152 + int64_t{s[1]} * 16384 + int64_t{s[2]} * 128 + s[3] + 10;
        held = ReadWord(file, at);
    }
    if (IsRiffStart(held)) {
        at = 60;
        held = ReadWord(file, at);
        if (!IsAcceptedWord(held)) {
            at = 72;
            held = ReadWord(file, at);
        }
    }
    unsigned char third = 0;
    file.readAt(at + 2, &third, 1);
    const unsigned index = third >> 4;
    switch (TableOf(held)) {
    case RateTable::Mpeg1Layer3: return kMpeg1Layer3[index];
    case RateTable::Mpeg1Layer2: return kMpeg1Layer2[index];
    case RateTable::Mpeg2Lsf: return kMpeg2Lsf[index];
    case RateTable::None: break;
    }
    return 0;
}

} // namespace pellucon
