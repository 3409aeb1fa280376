#pragma once
// The few primitives the services need, on nettle and the kernel's random source.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::common {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Fills out with cryptographically strong random bytes; aborts the process if the kernel
// cannot provide them (there is no safe fallback for tickets).
void RandomBytes(void* out, std::size_t size);
std::uint64_t RandomU64();

Sha256Digest Sha256(std::string_view data);
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

std::string ToHex(const std::uint8_t* data, std::size_t size);
// Lower- or upper-case hex; nullopt on odd length or a non-hex character.
std::optional<std::string> FromHex(std::string_view hex);

std::string Base64UrlEncode(std::string_view data);  // without padding
std::optional<std::string> Base64UrlDecode(std::string_view text);

// Comparison whose time does not depend on where the inputs differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace vantor::common
