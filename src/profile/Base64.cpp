/*
 * Wraps nettle's Base64 coder in strings, sizing each buffer up front and turning a decoding
 * failure into an empty optional.
 */
#include "profile/Base64.h"

#include <nettle/base64.h>

namespace vantor {

std::string Base64::Encode(std::string_view bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    base64_decode_ctx context;
    base64_decode_init(&context);
    // An upper bound: four characters ending in "==" reserve 3 bytes but decode to 1, so the
    // string is cut to `length` afterwards.
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t length = out.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<uint8_t*>(out.data()), text.size(), text.data()) ||
        !base64_decode_final(&context))
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace vantor
