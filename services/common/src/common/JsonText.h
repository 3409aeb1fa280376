#pragma once
// JSON text written directly, for the busiest replies and events of both servers, where
// building a JSON tree and dumping it cost more than the rest of the work.
#include <string>
#include <string_view>

namespace vantor::common {

// Appends text as a JSON string, quoted and escaped byte for byte as nlohmann::json's dump()
// writes it (UTF-8 kept as is). The text must be valid UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace vantor::common
