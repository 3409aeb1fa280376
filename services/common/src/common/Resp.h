#pragma once
// The Redis protocol (RESP2) as far as the load tool and the room server's shared directory
// need it: commands out as arrays of bulk strings, replies in, parsed incrementally from
// whatever has arrived.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::common {

std::string RespCommand(const std::vector<std::string_view>& words);

struct RespReply {
    char type = 0;            // '+', '-', ':', '$' or '*'
    bool nil = false;         // $-1 or *-1
    std::int64_t integer = 0; // for ':'
    std::size_t elements = 0; // for '*'
    std::string_view text;    // for '+', '-' and '$' (points into the parsed bytes)
    std::vector<RespReply> items;  // for '*': the elements, pointing into the same bytes
};

// Bytes taken by the first whole reply in `data`; 0 when more bytes are needed;
// -1 when the bytes are not RESP.
std::ptrdiff_t ParseRespReply(std::string_view data, RespReply& reply);

}  // namespace vantor::common
