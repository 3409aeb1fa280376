#pragma once
// Tokens the room server accepts: a JWT signed with HS256 under the shared secret, naming
// the account ("sub"), the application it was asked for ("aud"), and when it stops being
// valid ("exp", seconds since the Unix epoch).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace vantor::common {

struct RealtimeClaims {
    std::string accountId;
    std::string appId;
    std::int64_t issuedAt = 0;
    std::int64_t expiresAt = 0;
};

std::string SignRealtimeToken(const RealtimeClaims& claims, std::string_view secret);

// Checks the shape, the algorithm, the signature and that now < exp; returns the claims.
Result<RealtimeClaims> VerifyRealtimeToken(std::string_view token, std::string_view secret, std::int64_t nowSeconds);

}  // namespace vantor::common
