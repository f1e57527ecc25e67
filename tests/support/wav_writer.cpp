/*
 * Writes float samples as RIFF files with a fixed 44-byte header and parses that same layout back.
 * Stereo input is interleaved first and mono goes in as it is, then one shared function writes
 * header and samples. The writers that take a name put the file in LR8_TEST_OUTPUT_DIR, while the
 * one that takes a path uses it unchanged. The reader looks at fixed offsets instead of walking
 * chunks, so a change to the header's order or sizes has to be made on both sides.
 */
#include "support/wav_writer.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lr8::test {
namespace {

void put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
}

// 12 bytes of RIFF and WAVE tags, 24 of the fmt chunk and 8 of the data chunk's own header.
constexpr int kHeaderBytes = 44;

// Goes from the highest byte down; the unsigned cast stops a byte of 0x80 or more from
// sign-extending over the others.
std::uint32_t get32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::uint16_t get16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

// The left side sets the length: a shorter right side is filled with zeros and a longer one is
// cut.
std::vector<float> interleave(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> frames;
    frames.reserve(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames.push_back(left[i]);
        frames.push_back(i < right.size() ? right[i] : 0.0f);
    }
    return frames;
}

bool writeInterleavedFile(const std::filesystem::path& path, const std::vector<float>& frames, int channels,
                          int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const std::uint32_t dataBytes = std::uint32_t(frames.size() * sizeof(float));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 plus the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3);  // IEEE float
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 384000 and 8.
    put32(out, std::uint32_t(sampleRate * channels * sizeof(float)));
    put16(out, std::uint16_t(channels * sizeof(float)));
    put16(out, 32);
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(frames.data()), std::streamsize(dataBytes));
    return static_cast<bool>(out);
}

std::string writeInterleaved(const std::string& name, const std::vector<float>& frames, int channels, int sampleRate) {
    std::filesystem::path dir = LR8_TEST_OUTPUT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = dir / name;
    // Appended, not replaced, so "take.1" becomes "take.1.wav".
    if (path.extension() != ".wav") path += ".wav";
    return writeInterleavedFile(path, frames, channels, sampleRate) ? path.string() : std::string{};
}

}  // namespace

std::string writeWav(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                     int sampleRate) {
    return writeInterleaved(name, interleave(left, right), 2, sampleRate);
}

std::string writeWavMono(const std::string& name, const std::vector<float>& samples, int sampleRate) {
    return writeInterleaved(name, samples, 1, sampleRate);
}

bool writeWavFile(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                  int sampleRate) {
    return writeInterleavedFile(path, interleave(left, right), 2, sampleRate);
}

std::optional<StereoWav> readStereoWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size test comes first so that the fixed offsets read below lie inside the text; a
    // missing file reads as empty and stops here.
    if (bytes.size() < kHeaderBytes || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0) {
        return std::nullopt;
    }
    const char* header = bytes.data();
    const std::uint32_t dataBytes = get32(header + 40);
    if (get16(header + 20) != 3 || get16(header + 22) != 2 || get16(header + 34) != 32 ||
        bytes.compare(36, 4, "data") != 0 || dataBytes > bytes.size() - kHeaderBytes) {
        return std::nullopt;
    }
    std::vector<float> frames(dataBytes / sizeof(float));
    std::memcpy(frames.data(), header + kHeaderBytes, frames.size() * sizeof(float));
    StereoWav wav;
    wav.sampleRate = static_cast<int>(get32(header + 24));
    // Takes whole pairs, so a last sample without a partner is dropped.
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        wav.left.push_back(frames[i]);
        wav.right.push_back(frames[i + 1]);
    }
    return wav;
}

}  // namespace lr8::test
