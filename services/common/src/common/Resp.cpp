/*
 * Writes commands in RESP form and parses replies out of a growing byte buffer. The parser keeps
 * no state between calls: after a 0 the caller adds bytes and parses the same reply again from its
 * start. Texts in a reply are views, so the buffer must stay unchanged while the reply is in use.
 */
#include "common/Resp.h"

#include <charconv>

namespace vantor::common {
namespace {

// Bounds the recursion: the outermost reply has depth 0, and an element at depth 5 is refused.
constexpr int kMaxDepth = 4;

// The line after the type byte, up to CRLF; false when it has not all arrived.
bool Line(std::string_view data, std::size_t from, std::string_view& line, std::size_t& next) {
    // In "+OK\r\n" read from 1, the CRLF is at 3, so the line is "OK" and next is 5.
    std::size_t crlf = data.find("\r\n", from);
    if (crlf == std::string_view::npos) return false;
    line = data.substr(from, crlf - from);
    next = crlf + 2;
    return true;
}

bool Integer(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits with an optional minus: "12x" stops at the x and fails.
    return error == std::errc() && end == text.data() + text.size();
}

std::ptrdiff_t Parse(std::string_view data, RespReply& reply, int depth) {
    if (data.empty()) return 0;
    if (depth > kMaxDepth) return -1;
    reply = RespReply{};
    reply.type = data[0];
    std::string_view line;
    std::size_t next = 0;
    if (!Line(data, 1, line, next)) return 0;
    switch (reply.type) {
        case '+':
        case '-':
            reply.text = line;
            return static_cast<std::ptrdiff_t>(next);
        case ':':
            return Integer(line, reply.integer) ? static_cast<std::ptrdiff_t>(next) : -1;
        case '$': {
            std::int64_t length = 0;
            if (!Integer(line, length) || length < -1) return -1;
            if (length == -1) {
                reply.nil = true;
                return static_cast<std::ptrdiff_t>(next);
            }
            auto size = static_cast<std::size_t>(length);
            // The payload and its CRLF must both be here: "$5\r\nhello\r\n" has next 4 and needs 4
            // + 5 + 2 = 11 bytes.
            if (data.size() < next + size + 2) return 0;
            if (data.substr(next + size, 2) != "\r\n") return -1;
            reply.text = data.substr(next, size);
            return static_cast<std::ptrdiff_t>(next + size + 2);
        }
        case '*': {
            std::int64_t count = 0;
            if (!Integer(line, count) || count < -1) return -1;
            if (count == -1) {
                reply.nil = true;
                return static_cast<std::ptrdiff_t>(next);
            }
            reply.elements = static_cast<std::size_t>(count);
            // Bounded by the bytes at hand: each element takes at least three of them.
            if (static_cast<std::size_t>(count) > data.size()) return 0;
            reply.items.reserve(static_cast<std::size_t>(count));
            for (std::int64_t i = 0; i < count; ++i) {
                RespReply element;
                std::ptrdiff_t used = Parse(data.substr(next), element, depth + 1);
                // An unfinished or malformed element decides the result for the whole array.
                if (used <= 0) return used;
                next += static_cast<std::size_t>(used);
                reply.items.push_back(std::move(element));
            }
            return static_cast<std::ptrdiff_t>(next);
        }
        default:
            return -1;
    }
}

}  // namespace

std::string RespCommand(const std::vector<std::string_view>& words) {
    std::string out = "*" + std::to_string(words.size()) + "\r\n";
    for (std::string_view word : words) {
        // The length counts bytes, so a word may itself contain CRLF. GET and k become
        // "*2\r\n$3\r\nGET\r\n$1\r\nk\r\n".
        out += "$" + std::to_string(word.size()) + "\r\n";
        out.append(word);
        out += "\r\n";
    }
    return out;
}

std::ptrdiff_t ParseRespReply(std::string_view data, RespReply& reply) { return Parse(data, reply, 0); }

}  // namespace vantor::common
