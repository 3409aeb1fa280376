#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) on nettle's coder: the text form of the
// profile's enciphered values. Thread: any; no state.
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // The bytes, or empty for anything that is not padded standard Base64: a foreign
    // character, a missing or misplaced "=", leftover bits that are not zero. Spaces and line
    // breaks between characters are skipped, as other decoders do.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace vantor
