#pragma once
// Shared pieces of the profile tests: a preference store that writes down what reaches it,
// hex helpers, the stored key material read back independently of SecurePrefs, and a way to
// run the openssl program.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "profile/Base64.h"
#include "profile/DesEcb.h"
#include "profile/SecurePrefs.h"

namespace vantor::test {

// An in-memory store that keeps the keys of its writes in order and counts flushes.
class RecordingStore final : public PreferenceStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) override { return inner_.GetInt(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override {
        return inner_.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override {
        return inner_.GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override { Note(key), inner_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { Note(key), inner_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Note(key), inner_.SetString(key, value); }
    bool HasKey(std::string_view key) override { return inner_.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    void Save() override { ++saves; }

    std::vector<std::string> writes;  // keys, in the order they were set
    int saves = 0;

private:
    void Note(std::string_view key) { writes.emplace_back(key); }
    MemoryPreferenceStore inner_;
};

inline std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

inline std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
    return out;
}

inline std::string BootstrapKeyText() {
    return std::string(SecurePrefs::PRIVATE_KEY_PREFIX) + std::string(SecurePrefs::PRIVATE_KEY_RAND) +
           std::string(SecurePrefs::PRIVATE_KEY_SUFFIX);
}

// The installation's random number as stored under RAND_KEY, deciphered here with the
// bootstrap key rather than through SecurePrefs; empty when it does not decipher.
inline std::optional<std::string> StoredRandomNumber(PreferenceStore& store) {
    const std::optional<std::string> cipher = Base64::Decode(store.GetString(SecurePrefs::RAND_KEY));
    if (!cipher) return std::nullopt;
    return DesEcb::Decrypt(DesEcb::KeyFromText(BootstrapKeyText()), *cipher);
}

// The key SecurePrefs should be using for `store`: prefix + stored number + suffix.
inline std::optional<std::string> ExpectedKeyText(PreferenceStore& store) {
    const std::optional<std::string> r = StoredRandomNumber(store);
    if (!r) return std::nullopt;
    return std::string(SecurePrefs::PRIVATE_KEY_PREFIX) + *r + std::string(SecurePrefs::PRIVATE_KEY_SUFFIX);
}

// The openssl program on PATH, if any.
inline std::optional<std::filesystem::path> FindOpenssl() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / "openssl";
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

struct CommandResult {
    int status = -1;
    std::string output;  // standard output only
};

// Runs a shell command line and collects its standard output.
inline CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.output.append(buffer.data(), n);
    result.status = ::pclose(pipe);
    return result;
}

}  // namespace vantor::test
