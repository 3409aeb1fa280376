/*
 * Wraps nettle's SHA-256, HMAC-SHA256 and base64url and the kernel's getrandom, and adds hex
 * coding by hand. Each call keeps its nettle context on the stack and returns an owned value, so
 * calls share no changing state and need no order. The decoders answer malformed input with
 * nullopt, whereas a failing random source ends the process. FromHex reverses ToHex, and
 * Base64UrlDecode reverses the unpadded text of Base64UrlEncode.
 */
#include "common/Crypto.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace vantor::common {

void RandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked, so the loop moves on by what it got until
        // nothing is left.
        ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            // A signal interrupted the call before any byte was delivered: ask again for the same
            // range.
            if (errno == EINTR) continue;
            std::fputs("vantor: the kernel's random source failed\n", stderr);
            std::abort();
        }
        p += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::uint64_t RandomU64() {
    std::uint64_t v = 0;
    RandomBytes(&v, sizeof v);
    return v;
}

Sha256Digest Sha256(std::string_view data) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    Sha256Digest out{};
    sha256_digest(&ctx, out.size(), out.data());
    return out;
}

Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    Sha256Digest out{};
    hmac_sha256_digest(&ctx, out.size(), out.data());
    return out;
}

std::string ToHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0xf];
    }
    return out;
}

namespace {
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> FromHex(std::string_view hex) {
    // By table: every authenticated request decodes its ticket.
    static constexpr auto kValues = [] {
        std::array<std::int8_t, 256> table{};
        // Filled at compile time. -1 marks characters that are not hex digits, which is why the
        // entries are signed.
        for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(HexValue(static_cast<char>(c)));
        return table;
    }();
    // Must come first: the loop reads characters in pairs, and a lone last one would be dropped
    // unnoticed.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where
        // char is signed.
        int hi = kValues[static_cast<unsigned char>(hex[2 * i])];
        int lo = kValues[static_cast<unsigned char>(hex[2 * i + 1])];
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "3f", hi is 3 and lo is 15, giving the byte 0x3f.
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

std::string Base64UrlEncode(std::string_view data) {
    base64_encode_ctx ctx;
    base64url_encode_init(&ctx);
    // Room for the most nettle can write, padding included; the string is then cut to the real
    // length. A single "a" becomes "YQ==" and leaves as "YQ".
    std::string out(BASE64_ENCODE_LENGTH(data.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
    auto* dst = reinterpret_cast<char*>(out.data());
    std::size_t n = base64_encode_update(&ctx, dst, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    n += base64_encode_final(&ctx, dst + n);
    out.resize(n);
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // nettle wants the padding back; a token never carries it.
    std::string padded(text);
    // One character left over holds 6 bits, too few for a byte, so no padding could complete it.
    // "YQ" has two left over and gets "==" back.
    if (padded.size() % 4 == 1) return std::nullopt;
    while (padded.size() % 4 != 0) padded.push_back('=');
    base64_decode_ctx ctx;
    base64url_decode_init(&ctx);
    std::string out(BASE64_DECODE_LENGTH(padded.size()), '\0');
    std::size_t n = out.size();
    if (!base64_decode_update(&ctx, &n, reinterpret_cast<std::uint8_t*>(out.data()), padded.size(), padded.data()))
        return std::nullopt;
    // Fails when the input stops in the middle of a group.
    if (!base64_decode_final(&ctx)) return std::nullopt;
    out.resize(n);
    return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    // memeql_sec takes one length for both inputs, so unequal sizes must be settled before it
    // reads.
    if (a.size() != b.size()) return false;
    return memeql_sec(a.data(), b.data(), a.size()) != 0;
}

}  // namespace vantor::common
