/*
 * Reads and writes whole files as raw bytes and lists set-aside files by name, so that tests can
 * damage a preference file and compare what was kept.
 */
#pragma once
// Shared helpers for the preference store tests.
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vantor::test {

// A file that can't be opened reads as an empty string, not as an error.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any previous content. The stream closes on return, so a following open sees all the
// bytes.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `folder` containing "corrupt", i.e. files a store has set aside.
inline std::vector<std::string> SetAsideNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The iteration order is unspecified, and a missing folder throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("corrupt") != std::string::npos) names.push_back(name);
    }
    return names;
}


}  // namespace vantor::test
