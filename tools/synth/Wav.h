#pragma once
// 16-bit PCM mono WAV output.
#include <filesystem>

#include "Dsp.h"

namespace vantor::synth {

// Writes `b` rounded and clamped to 16 bits; false when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const Buffer& b);

}  // namespace vantor::synth
