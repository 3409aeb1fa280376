#pragma once
// What an HTTP request came to: a body, or the one reason it failed.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

enum class HttpFailure {
    None,
    BadScheme,  // not http or https, also where a redirect pointed
    TooLarge,   // the body (or its announced length) passed the request's cap
    TimedOut,   // the whole exchange took longer than the client allows
    BadStatus,  // the final status was not 2xx
    Network,    // anything else: no connection, a broken reply, too many redirects
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    int status = 0;                  // the final HTTP status, 0 when none arrived
    std::vector<std::uint8_t> body;  // empty on failure
    std::string detail;              // for Network: the transport's reason (fixed text, no outside input)

    bool ok() const { return failure == HttpFailure::None; }
};

// A short reason for the log: "bad scheme", "too large", "timed out", "HTTP 404", "network
// error: ...".
std::string DescribeFailure(const HttpResponse& response);

}  // namespace vantor
