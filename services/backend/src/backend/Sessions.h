#pragma once
// Session tickets: 256 random bits handed to the client as 64 hex digits. Only their SHA-256
// is stored, so a copy of the database does not let anyone log in.
#include <optional>
#include <string>
#include <string_view>

#include "backend/Crypto.h"

namespace vantor::backend {

struct NewTicket {
    std::string text;  // for the client only: never logged, never stored
    Sha256Digest hash;
};

NewTicket MakeTicket();
// The hash of a well-formed ticket (64 hex digits); nullopt for anything else.
std::optional<Sha256Digest> HashTicket(std::string_view text);
// The ticket of an "Authorization: Bearer <ticket>" header value, nullopt if absent or malformed.
std::optional<Sha256Digest> HashBearer(std::string_view authorization);

}  // namespace vantor::backend
