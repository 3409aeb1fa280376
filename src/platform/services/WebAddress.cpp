/*
 * Strips an address down to what may be logged.
 */
#include "platform/services/WebAddress.h"

namespace vantor {

std::string LoggableAddress(std::string_view url) {
    constexpr std::size_t kMaxLength = 200;
    // Cut first, so a '/' or '@' inside the query can't be mistaken for part of the host.
    url = url.substr(0, url.find_first_of("?#"));
    std::string kept;
    const std::size_t schemeEnd = url.find("://");
    const std::size_t hostStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find('/', hostStart), url.size());
    const std::size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at != std::string_view::npos && at >= hostStart) {
        kept.append(url.substr(0, hostStart));
        kept.append(url.substr(at + 1));
    } else {
        kept.append(url);
    }
    if (kept.size() > kMaxLength) kept.resize(kMaxLength);
    for (char& c : kept)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return kept;
}

}  // namespace vantor
