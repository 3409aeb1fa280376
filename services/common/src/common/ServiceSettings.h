#pragma once
// What both servers' command lines share: settings from the environment as well as from flags
// and the config file, the listen address, and the token secret file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace CLI {
class App;
}

namespace vantor::common {

// The token secret must be at least this long once trailing white space is trimmed.
constexpr std::size_t kMinTokenSecretBytes = 32;

// "VANTOR_BACKEND_" + "token-secret-file" -> "VANTOR_BACKEND_TOKEN_SECRET_FILE".
std::string EnvironmentName(std::string_view prefix, std::string_view option);

// The arguments to parse: each scalar option found in the environment (prefix + its name) goes
// in as a flag before the real ones, so it counts over the config file (which only fills
// options not given) and a later real flag wins over it. Those options take their last value.
std::vector<std::string> ArgumentsWithEnvironment(CLI::App& app, int argc, const char* const* argv,
                                                  std::string_view program, std::string_view envPrefix,
                                                  std::span<const char* const> scalarOptions);

// "HOST:PORT" or "[V6]:PORT", port 0-65535.
Status ParseListen(const std::string& text, std::string& host, std::uint16_t& port);

// The secret's bytes, trailing white space trimmed; an error naming the file when it cannot be
// read or is shorter than kMinTokenSecretBytes.
Result<std::string> LoadTokenSecret(const std::filesystem::path& file);

}  // namespace vantor::common
