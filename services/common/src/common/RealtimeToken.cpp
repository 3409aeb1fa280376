/*
 * Builds and checks compact HS256 tokens. Signing joins the encoded header and payload with a dot
 * and appends the HMAC of exactly those characters. Checking runs the other way: it compares the
 * signature over the received text first, and decodes and parses the JSON once that matches.
 * Refusals come back as Unauthorised errors.
 */
#include "common/RealtimeToken.h"

#include <nlohmann/json.hpp>

#include "common/Crypto.h"

namespace vantor::common {
namespace {

constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

std::string Signature(std::string_view signingInput, std::string_view secret) {
    Sha256Digest mac = HmacSha256(secret, signingInput);
    return std::string(reinterpret_cast<const char*>(mac.data()), mac.size());
}

Error Refused(std::string message) { return Error{ErrorKind::Unauthorised, std::move(message)}; }

}  // namespace

std::string SignRealtimeToken(const RealtimeClaims& claims, std::string_view secret) {
    nlohmann::json payload = {
        {"sub", claims.accountId}, {"aud", claims.appId}, {"iat", claims.issuedAt}, {"exp", claims.expiresAt}};
    std::string input = Base64UrlEncode(kHeader) + "." + Base64UrlEncode(payload.dump());
    return input + "." + Base64UrlEncode(Signature(input, secret));
}

Result<RealtimeClaims> VerifyRealtimeToken(std::string_view token, std::string_view secret, std::int64_t nowSeconds) {
    std::size_t firstDot = token.find('.');
    std::size_t lastDot = token.rfind('.');
    // Equal positions mean a single dot, so two parts at most.
    if (firstDot == std::string_view::npos || firstDot == lastDot) return Refused("token is not three dot-separated parts");
    std::string_view signingInput = token.substr(0, lastDot);
    auto signature = Base64UrlDecode(token.substr(lastDot + 1));
    if (!signature || !ConstantTimeEqual(*signature, Signature(signingInput, secret)))
        return Refused("token signature does not match");

    // Signed by us, so the parts parse; check anyway rather than trust the shape.
    auto header = Base64UrlDecode(token.substr(0, firstDot));
    // For "aa.bbb.cc" the dots are at 2 and 6, so this takes 3 characters from index 3: "bbb".
    auto payloadText = Base64UrlDecode(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!header || !payloadText) return Refused("token parts are not base64url");
    // With exceptions turned off, malformed text gives a discarded value, which fails is_object()
    // below.
    nlohmann::json head = nlohmann::json::parse(*header, nullptr, false);
    if (!head.is_object() || head.value("alg", "") != "HS256") return Refused("token algorithm is not HS256");
    nlohmann::json payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object() || !payload.contains("sub") || !payload["sub"].is_string() ||
        !payload.contains("exp") || !payload["exp"].is_number_integer())
        return Refused("token payload lacks sub or exp");

    RealtimeClaims claims;
    claims.accountId = payload["sub"].get<std::string>();
    // Audience and issue time are optional: if absent or of another type they stay empty and 0.
    // Neither is compared with anything here.
    if (payload.contains("aud") && payload["aud"].is_string()) claims.appId = payload["aud"].get<std::string>();
    if (payload.contains("iat") && payload["iat"].is_number_integer()) claims.issuedAt = payload["iat"].get<std::int64_t>();
    claims.expiresAt = payload["exp"].get<std::int64_t>();
    // The expiry second itself is already too late: with exp 1000, 999 passes and 1000 is refused.
    if (nowSeconds >= claims.expiresAt) return Refused("token has expired");
    return claims;
}

}  // namespace vantor::common
