#pragma once
// Single DES in ECB mode with PKCS#7 padding: how the profile's values are enciphered. The
// block cipher is nettle's; the block loop and the padding are ours. Byte strings are
// std::string (any bytes, not text). Thread: any; no state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class DesEcb {
public:
    static constexpr std::size_t kBlockSize = 8;
    // Eight key bytes; DES ignores the low bit of each.
    using Key = std::array<std::uint8_t, 8>;

    // The key made of the first eight bytes of `text`. Precondition: text.size() == 8.
    static Key KeyFromText(std::string_view text);

    // Pads to whole blocks: n bytes of value n, n from 1 to 8, so a text that already fills
    // whole blocks gains a full block and the padding can always be told from the text.
    static std::string Pad(std::string_view bytes);
    // Removes the padding; empty when the bytes are not whole blocks or the padding is not
    // what Pad() writes (a damaged value, or one enciphered under another key).
    static std::optional<std::string> Unpad(std::string_view bytes);

    // Each 8-byte block on its own; empty when the bytes are not whole blocks.
    static std::optional<std::string> EncryptBlocks(const Key& key, std::string_view bytes);
    static std::optional<std::string> DecryptBlocks(const Key& key, std::string_view bytes);

    // Pad, then encipher; decipher, then unpad.
    static std::string Encrypt(const Key& key, std::string_view plain);
    static std::optional<std::string> Decrypt(const Key& key, std::string_view cipher);
};

}  // namespace vantor
