#pragma once
// UTF-8 helpers for labels and input fields. Broken bytes never stop a label: each one
// decodes as U+FFFD and the walk moves on.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `i` and moves `i` past it (always by at least one byte).
char32_t Decode(std::string_view text, std::size_t& i);
void Append(std::string& out, char32_t codepoint);
// Number of code points.
std::size_t Length(std::string_view text);
// Byte offset of the code point with index `index` (the text's size when past the end).
std::size_t ByteOffset(std::string_view text, std::size_t index);

}  // namespace vantor::utf8
