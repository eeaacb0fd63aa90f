// Real VBR and constant-rate files made by an encoder in the test: the time
// and the bit rate shown agree with what a media prober measures.

#include "formats/Mpeg.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace pellucon {
namespace {

// A 16-bit stereo WAV file of the given seconds at 44.1 kHz: a tone, a
// sweep and bursts of noise, so that a VBR encoder's rate varies.
std::string WavBytes(int seconds)
{
    const uint32_t rate = 44100;
    const uint32_t frames = rate * static_cast<uint32_t>(seconds);
    std::string pcm;
    pcm.reserve(frames * 4);
    uint32_t noise = 1;
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        double v = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * (200 + 400 * t) * t);
        if (static_cast<int>(t * 2) % 3 == 0) {
            noise = noise * 1103515245u + 12345u;
            v += 0.4 * (double(noise >> 16 & 0x7FFF) / 16384.0 - 1.0);
        }
        const auto s = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000));
        for (int channel = 0; channel < 2; ++channel) {
            pcm.push_back(static_cast<char>(s & 0xFF));
            pcm.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    const auto size = static_cast<uint32_t>(pcm.size());
    return "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(rate, 4) +
           le(rate * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(size, 4) + pcm;
}

std::string Output(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// The prober's duration in seconds and bit rate in bit/s.
std::pair<double, double> Probe(const std::string& path)
{
    std::istringstream in(Output("ffprobe -v error -show_entries format=duration,bit_rate -of "
                                 "default=noprint_wrappers=1 '" + path + "'"));
    double duration = -1, bitRate = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("duration=", 0) == 0)
            duration = std::stod(line.substr(9));
        else if (line.rfind("bit_rate=", 0) == 0)
            bitRate = std::stod(line.substr(9));
    }
    return {duration, bitRate};
}

TEST(VbrFiles, TimeAndRateAgreeWithTheProber)
{
    ASSERT_EQ(std::system("command -v lame >/dev/null && command -v ffprobe >/dev/null"), 0)
        << "lame and ffprobe are needed (scripts/ensure-packages.sh installs them)";
    test::TempDir dir;
    const std::string wav = dir / "in.wav";
    test::WriteBytes(wav, WavBytes(20));
    const struct {
        const char* name;
        const char* options;
        bool vbr;
    } encodings[] = {
        {"v0", "-V 0", true},
        {"v4", "-V 4", true},
        {"v9", "-V 9", true},
        {"mono_22khz", "-V 5 -m m --resample 22.05", true},  // MPEG-2, mono
        {"cbr_128", "-b 128", false},                        // an "Info" header
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        const std::string mp3 = dir / (std::string(e.name) + ".mp3");
        ASSERT_EQ(std::system(("lame --quiet " + std::string(e.options) + " '" + wav + "' '" + mp3 + "'").c_str()), 0);
        const auto [duration, bitRate] = Probe(mp3);
        ASSERT_GT(duration, 0);

        const File file = File::OpenRead(mp3);
        const TMpegTiming timing = GetMpegTiming(file, file.size());
        EXPECT_EQ(timing.Vbr, e.vbr);
        EXPECT_LE(std::fabs(double(timing.Seconds) - duration), 1.0) << duration;
        EXPECT_LE(std::fabs(timing.BitRate * 1000.0 - bitRate), bitRate * 0.02) << bitRate;
        if (!e.vbr) {
            // Unchanged: the first frame's rate and size * 8 / rate.
            EXPECT_EQ(timing.BitRate, 128);
            EXPECT_EQ(timing.Seconds, file.size() * 8 / 128000);
        }
    }
}

} // namespace
} // namespace pellucon
