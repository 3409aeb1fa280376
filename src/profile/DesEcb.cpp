/*
 * Enciphers and deciphers byte strings with DES, one 8-byte block at a time. Encrypt pads and then
 * runs the block loop; Decrypt runs the loop and then checks and strips the padding. Both
 * directions share EachBlock and differ only in the nettle function passed to it.
 */
#include "profile/DesEcb.h"

#include <nettle/des.h>

#include <algorithm>

namespace vantor {

namespace {

using BlockFunction = void (*)(const des_ctx*, size_t, uint8_t*, const uint8_t*);

// The key schedule is set up once and serves every block. Empty input counts as whole blocks and
// gives an empty string, not a failure.
std::optional<std::string> EachBlock(const DesEcb::Key& key, std::string_view bytes, BlockFunction cipher) {
    if (bytes.size() % DesEcb::kBlockSize != 0) return std::nullopt;
    des_ctx context;
    // The return value only flags the handful of weak keys, which still encipher correctly.
    static_cast<void>(des_set_key(&context, key.data()));
    std::string out(bytes.size(), '\0');
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size(); at += DesEcb::kBlockSize)
        cipher(&context, DesEcb::kBlockSize, dst + at, src + at);
    return out;
}

}  // namespace

DesEcb::Key DesEcb::KeyFromText(std::string_view text) {
    Key key{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), std::min(text.size(), key.size()), key.begin());
    return key;
}

std::string DesEcb::Pad(std::string_view bytes) {
    // Five bytes give n = 3; eight bytes give n = 8, never 0, so there is always a last byte for
    // Unpad to read.
    const std::size_t n = kBlockSize - bytes.size() % kBlockSize;
    std::string out(bytes);
    out.append(n, static_cast<char>(n));
    return out;
}

std::optional<std::string> DesEcb::Unpad(std::string_view bytes) {
    if (bytes.empty() || bytes.size() % kBlockSize != 0) return std::nullopt;
    const auto n = static_cast<unsigned char>(bytes.back());
    // Checked before the substr below: with n at most 8 and at least one full block present, size
    // - n cannot wrap round.
    if (n < 1 || n > kBlockSize) return std::nullopt;
    const std::string_view padding = bytes.substr(bytes.size() - n);
    if (std::any_of(padding.begin(), padding.end(), [n](char c) { return static_cast<unsigned char>(c) != n; }))
        return std::nullopt;
    return std::string(bytes.substr(0, bytes.size() - n));
}

std::optional<std::string> DesEcb::EncryptBlocks(const Key& key, std::string_view bytes) {
    return EachBlock(key, bytes, &des_encrypt);
}

std::optional<std::string> DesEcb::DecryptBlocks(const Key& key, std::string_view bytes) {
    return EachBlock(key, bytes, &des_decrypt);
}

std::string DesEcb::Encrypt(const Key& key, std::string_view plain) {
    // A padded text is always whole blocks.
    return *EncryptBlocks(key, Pad(plain));
}

// Fails either on a length that is not whole blocks or on padding that does not check out, and
// callers cannot tell which.
std::optional<std::string> DesEcb::Decrypt(const Key& key, std::string_view cipher) {
    const std::optional<std::string> padded = DecryptBlocks(key, cipher);
    if (!padded) return std::nullopt;
    return Unpad(*padded);
}

}  // namespace vantor
