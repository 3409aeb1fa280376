/*
 * Makes session tickets and maps a presented one to its stored hash: MakeTicket and HashTicket
 * both hash the 32 raw bytes, not the hex text, and must stay alike for a lookup to succeed.
 */
#include "backend/Sessions.h"

#include <array>

namespace vantor::backend {

NewTicket MakeTicket() {
    std::array<std::uint8_t, 32> raw{};
    RandomBytes(raw.data(), raw.size());
    NewTicket ticket;
    ticket.text = ToHex(raw.data(), raw.size());
    ticket.hash = Sha256(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    return ticket;
}

std::optional<Sha256Digest> HashTicket(std::string_view text) {
    if (text.size() != 64) return std::nullopt;
    auto raw = FromHex(text);
    if (!raw) return std::nullopt;
    return Sha256(*raw);
}

std::optional<Sha256Digest> HashBearer(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    // Compared byte for byte, so a lower-case "bearer " is refused.
    if (authorization.size() <= kScheme.size() || authorization.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    return HashTicket(authorization.substr(kScheme.size()));
}

}  // namespace vantor::backend
