#pragma once
// Splitting the short record texts the game stores and sends ("a;b;c"). Every separator
// makes a part, so "a;;b" is three parts with an empty one and "" is one empty part: the
// readers count fields and must see the empty ones. The parts view `text`.
// Thread: any; no state.
#include <string_view>
#include <vector>

namespace vantor {

inline std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace vantor
