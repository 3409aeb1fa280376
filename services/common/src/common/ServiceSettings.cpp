/*
 * Turns environment variables, a listen address and a secret file into checked settings. The
 * argument list is assembled before parsing, with environment values ahead of the real flags; the
 * other two functions report bad input as an Error for the caller to handle.
 */
#include "common/ServiceSettings.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vantor::common {

std::string EnvironmentName(std::string_view prefix, std::string_view option) {
    std::string name(prefix);
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char c : option) name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

std::vector<std::string> ArgumentsWithEnvironment(CLI::App& app, int argc, const char* const* argv,
                                                  std::string_view program, std::string_view envPrefix,
                                                  std::span<const char* const> scalarOptions) {
    std::vector<std::string> args{argc > 0 ? std::string(argv[0]) : std::string(program)};
    for (const char* name : scalarOptions) {
        std::string flag = std::string("--") + name;
        // get_option throws for an unknown name, so the options must be registered before this
        // call. Without TakeLast, an option given both ways would be rejected as repeated.
        app.get_option(flag)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        if (const char* value = std::getenv(EnvironmentName(envPrefix, name).c_str())) args.push_back(flag + "=" + value);
    }
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

Status ParseListen(const std::string& text, std::string& host, std::uint16_t& port) {
    // The last colon separates the port, so "[::1]:8080" splits at 5, not inside the address.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return Error{ErrorKind::Invalid, "--listen wants ADDR:PORT, got \"" + text + "\""};
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.back() != ']') return Error{ErrorKind::Invalid, "--listen: unclosed [ in \"" + text + "\""};
        h = h.substr(1, h.size() - 2);
    }
    std::string p = text.substr(colon + 1);
    // Length and digits are tested first, so stoul cannot throw or overflow; 65536 falls to the
    // last test.
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos || std::stoul(p) > 65535)
        return Error{ErrorKind::Invalid, "--listen: port must be 0-65535, got \"" + p + "\""};
    // The outputs are written after the checks, so a failure leaves them untouched.
    host = h;
    port = static_cast<std::uint16_t>(std::stoul(p));
    return Ok();
}

Result<std::string> LoadTokenSecret(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{ErrorKind::Internal, "cannot read the token secret file " + file.string()};
    std::ostringstream bytes;
    // An empty file leaves an empty string, which the length check refuses.
    bytes << in.rdbuf();
    std::string secret = bytes.str();
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back()))) secret.pop_back();
    if (secret.size() < kMinTokenSecretBytes)
        return Error{ErrorKind::Internal, "the token secret in " + file.string() + " has " +
                                              std::to_string(secret.size()) + " bytes; at least " +
                                              std::to_string(kMinTokenSecretBytes) + " are needed"};
    return secret;
}

}  // namespace vantor::common
