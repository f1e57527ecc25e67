#include "support/wav_writer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace lr8::test {
namespace {

void put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
}

std::string writeInterleaved(const std::string& name, const std::vector<float>& frames, int channels, int sampleRate) {
    std::filesystem::path dir = LR8_TEST_OUTPUT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = dir / name;
    if (path.extension() != ".wav") path += ".wav";
    std::ofstream out(path, std::ios::binary);
    if (!out) return {};
    const std::uint32_t dataBytes = std::uint32_t(frames.size() * sizeof(float));
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3);  // IEEE float
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate * channels * sizeof(float)));
    put16(out, std::uint16_t(channels * sizeof(float)));
    put16(out, 32);
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(frames.data()), std::streamsize(dataBytes));
    return out ? path.string() : std::string{};
}

}  // namespace

std::string writeWav(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                     int sampleRate) {
    std::vector<float> frames;
    frames.reserve(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames.push_back(left[i]);
        frames.push_back(i < right.size() ? right[i] : 0.0f);
    }
    return writeInterleaved(name, frames, 2, sampleRate);
}

std::string writeWavMono(const std::string& name, const std::vector<float>& samples, int sampleRate) {
    return writeInterleaved(name, samples, 1, sampleRate);
}

}  // namespace lr8::test
