/*
 * Builds the complete WAV image in memory, a 44-byte header and then the samples, and writes it in
 * one call.
 */
#include "Wav.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace vantor::synth {
namespace {

// Shifts put the low byte first on any host, as WAV requires: 0x1234 goes out as 34 12.
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const Buffer& b) {
    const auto dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size excludes the 8 bytes of "RIFF" and the field itself, so 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(b.rate));
    Put32(out, static_cast<std::uint32_t>(b.rate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float v : b.s) {
        // Clamping before scaling makes 1.5 come out as 32767 instead of wrapping negative.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace vantor::synth
