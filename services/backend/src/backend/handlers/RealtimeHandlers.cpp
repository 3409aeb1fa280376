// The realtime token the room server admits players with.
#include "backend/Json.h"
#include "backend/RealtimeToken.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {

// The account in the token comes from the caller's ticket, and the body may hold only "appId", so
// a player cannot ask for a token in another account's name.
void AddRealtimeRoutes(Router& router, Services& services) {
    router.Add(boost::beast::http::verb::post, "/v1/realtime-token",
               Authenticated(services, [&services](const HttpRequest& request, const Params&, AccountId account, Reply reply) {
                   auto body = ParseObject(request.body, {"appId"});
                   if (!body) return reply(ErrorReply(body.error()));
                   auto appId = StringField(*body, "appId", 64, true);
                   if (!appId) return reply(ErrorReply(appId.error()));
                   // The first * opens the Result and the second the optional; the optional can be
                   // opened unchecked because the field was requested as required.
                   if ((*appId)->empty() || !IsPrintableUtf8(**appId))
                       return reply(ErrorReply(400, "invalid_request", "field \"appId\" must be 1-64 printable characters"));
                   RealtimeClaims claims;
                   claims.accountId = FormatAccountId(account);
                   claims.appId = **appId;
                   claims.issuedAt = services.nowSeconds();
                   // Built from the stored issue time rather than a second clock reading, so the
                   // lifetime is exact: issued at 1000 with a TTL of 600 gives 1600.
                   claims.expiresAt = claims.issuedAt + services.config.realtimeTokenTtlSeconds;
                   // The expiry is sent beside the token as well as signed into it, so a client
                   // can plan its renewal without reading the token.
                   Json out = {{"token", SignRealtimeToken(claims, services.tokenSecret)}, {"expiresAt", claims.expiresAt}};
                   HttpResponse response = JsonReply(200, out.dump());
                   response.account = claims.accountId;
                   reply(std::move(response));
               }));
}

}  // namespace vantor::backend
