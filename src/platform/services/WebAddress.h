#pragma once
// Addresses handed to us by others (an opponent's avatar) as they may appear in the log.
#include <string>
#include <string_view>

namespace vantor {

// The address without its user name and password, query and fragment (where tokens
// travel), with control characters shown as '?' so it cannot break a log line, and cut
// to at most 200 characters.
std::string LoggableAddress(std::string_view url);

}  // namespace vantor
