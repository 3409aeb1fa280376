/*
 * Parses request bodies into JSON objects and reads checked fields from them, reporting bad input
 * as ErrorKind::Invalid, which becomes status 400. A handler first calls ParseObject with the
 * field names it accepts, then passes the object to StringField or BoolField. Those tell three
 * cases apart: an error, an absent field as an empty optional, and a value. The text helpers at
 * the end work on raw bytes and keep no state.
 */
#include "backend/Json.h"


namespace vantor::backend {
namespace {

Error Invalid(std::string message) { return Error{ErrorKind::Invalid, std::move(message)}; }

// Deep nesting is refused before parsing: the body cap bounds the size, this bounds the work.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    // Brackets inside strings are not nesting, so {"a":"[[["} counts as depth 1.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace

Result<Json> ParseObject(std::string_view body, std::initializer_list<std::string_view> known, bool allowEmpty) {
    if (body.empty() && allowEmpty) return Json::object();
    if (!NestingWithin(body, kMaxJsonDepth)) return Invalid("JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // The false turns exceptions off; a syntax error comes back as a discarded value, tested next.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return Invalid("body is not valid JSON");
    if (!parsed.is_object()) return Invalid("body must be a JSON object");
    for (const auto& [name, value] : parsed.items()) {
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || k == name;
        // Refusing unknown names tells a client about a misspelt optional field, which would
        // otherwise look merely absent.
        if (!isKnown) return Invalid("unknown field \"" + name + "\"");
    }
    return parsed;
}

Result<std::optional<std::string>> StringField(const Json& object, std::string_view name, std::size_t maxBytes,
                                               bool required) {
    auto it = object.find(name);
    if (it == object.end()) {
        if (required) return Invalid("field \"" + std::string(name) + "\" is required");
        return std::optional<std::string>{};
    }
    if (!it->is_string()) return Invalid("field \"" + std::string(name) + "\" must be a string");
    const std::string& text = it->get_ref<const std::string&>();
    // The limit counts bytes, not characters: "é" uses two.
    if (text.size() > maxBytes)
        return Invalid("field \"" + std::string(name) + "\" is longer than " + std::to_string(maxBytes) + " bytes");
    if (!IsValidUtf8(text)) return Invalid("field \"" + std::string(name) + "\" is not valid UTF-8");
    return std::optional<std::string>(text);
}

Result<std::optional<bool>> BoolField(const Json& object, std::string_view name) {
    auto it = object.find(name);
    if (it == object.end()) return std::optional<bool>{};
    // No coercion: 1 and "true" are errors, and so is null.
    if (!it->is_boolean()) return Invalid("field \"" + std::string(name) + "\" must be true or false");
    return std::optional<bool>(it->get<bool>());
}


// Decodes each sequence to its code point and then checks the range. For C3 A9 the lead byte gives
// 3, and (3 << 6) | 0x29 is U+00E9, above the two-byte minimum of 0x80.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { extra = 1; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text fails here before it is read.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Refuses the ASCII controls, including tab and line breaks, and DEL. Bytes from 0x80 up pass, as
// the first check has already validated them.
bool IsPrintableUtf8(std::string_view text) {
    if (!IsValidUtf8(text)) return false;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, one per character in valid UTF-8: "né" has
// three bytes and yields 2. Validate first, since stray bytes are not detected here.
std::size_t CodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
    return count;
}

}  // namespace vantor::backend
