/*
 * Turns a bearer ticket into an account before a handler runs, and holds the read-failure reply
 * and whole-number query parsing that handlers share. The wrapper hashes the ticket, looks up its
 * session and checks the expiry, and the handler runs only if all three succeed. It also wraps the
 * reply, so the account is filled in even when a handler answers later from another thread.
 */
#include <spdlog/spdlog.h>

#include "backend/Sessions.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {

Handler Authenticated(Services& services, AccountHandler handler) {
    return [&services, handler = std::move(handler)](const HttpRequest& request, const Params& params, Reply reply) {
        auto hash = HashBearer(request.authorization);
        if (!hash) return reply(ErrorReply(401, "unauthorised", "missing or malformed bearer ticket"));
        auto session = services.storage.FindSession(*hash);
        if (!session) return reply(ReadFailed(session.error()));
        // The second named by expiresAt is already too late. With a lifetime of 3600, a login at
        // second 1000 stores 4601, so the ticket works through second 4600.
        if (!session.value() || session.value()->expiresAt <= services.nowSeconds())
            return reply(ErrorReply(401, "unauthorised", "unknown or expired ticket; log in again"));
        AccountId account = session.value()->account;
        // Every reply of this call names its account in the request log.
        handler(request, params, account, [reply = std::move(reply), account](HttpResponse response) {
            if (response.account.empty()) response.account = FormatAccountId(account);
            reply(std::move(response));
        });
    };
}

HttpResponse ReadFailed(const Error& error) {
    if (error.kind == ErrorKind::Internal) spdlog::error("storage read failed error=\"{}\"", error.message);
    return ErrorReply(error);
}

// The fallback is returned without a range check, so callers must pass one that lies between min
// and max.
Result<std::int64_t> QueryInt(const HttpRequest& request, const std::string& name, std::int64_t fallback,
                              std::int64_t min, std::int64_t max) {
    auto found = request.query.find(name);
    if (found == request.query.end()) return fallback;
    const std::string& text = found->second;
    // Built only when needed: every leaderboard read passes through here.
    auto bad = [&] {
        return Error{ErrorKind::Invalid, "query parameter \"" + name + "\" must be a whole number from " +
                                             std::to_string(min) + " to " + std::to_string(max)};
    };
    // Twelve digits reach at most 999999999999, so stoll cannot overflow or throw. Signs and
    // spaces are refused as well, so a negative min has no effect.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return bad();
    std::int64_t value = std::stoll(text);
    if (value < min || value > max) return bad();
    return value;
}

}  // namespace vantor::backend
