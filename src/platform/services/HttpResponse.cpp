/*
 * Turns a response's failure into short text, adding the status or transport reason where one
 * applies.
 */
#include "platform/services/HttpResponse.h"

namespace vantor {

std::string DescribeFailure(const HttpResponse& response) {
    switch (response.failure) {
        case HttpFailure::None: return "no failure";
        case HttpFailure::BadScheme: return "bad scheme (only http and https)";
        case HttpFailure::TooLarge: return "too large";
        case HttpFailure::TimedOut: return "timed out";
        case HttpFailure::BadStatus: return "HTTP " + std::to_string(response.status);
        case HttpFailure::Network: return "network error: " + response.detail;
    }
    // Reached only by a value outside the enumerators, since the switch names each of them.
    return "unknown failure";
}

}  // namespace vantor
