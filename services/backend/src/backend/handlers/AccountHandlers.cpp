// Login with a custom identifier and the display name.
#include "backend/Json.h"
#include "backend/Sessions.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {
namespace {

namespace http = boost::beast::http;

// Counted in bytes, which equals characters here because Login lets only ASCII through. The error
// text in Login repeats the limit as "1-100", so change both together.
constexpr std::size_t kMaxCustomIdBytes = 100;
constexpr std::size_t kMaxDisplayNameCodePoints = 32;
// A UTF-8 code point takes at most 4 bytes, so 32 of them fit in 128. The byte limit therefore
// never refuses a name that the code point limit would accept.
constexpr std::size_t kMaxDisplayNameBytes = 128;

// True for empty text too, so the caller tests for that itself. Space (0x20) is refused. Bytes
// from 0x80 up fail whichever way char is signed: as negative numbers they are below 0x20, as
// unsigned ones above 0x7f.
bool IsPrintableAscii(std::string_view text) {
    for (char c : text)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

void Login(Services& services, const HttpRequest& request, Reply reply) {
    auto body = ParseObject(request.body, {"customId", "create"});
    if (!body) return reply(ErrorReply(body.error()));
    auto customId = StringField(*body, "customId", kMaxCustomIdBytes, true);
    if (!customId) return reply(ErrorReply(customId.error()));
    auto create = BoolField(*body, "create");
    if (!create) return reply(ErrorReply(create.error()));
    // The first star opens the Result, the second the optional inside it. The reference stays good
    // until this function returns; the storage takes its own copy for the queued write.
    const std::string& id = **customId;
    if (id.empty() || !IsPrintableAscii(id))
        return reply(ErrorReply(400, "invalid_request", "field \"customId\" must be 1-100 printable ASCII characters"));
    bool mayCreate = create->value_or(false);

    // Looked up before anything is queued, so a missing account can be refused without a write and
    // only a login that would create an account counts against the creation limit. Two first
    // logins with one id may both get past this point; the storage then finds or creates the
    // account, and its answer decides newlyCreated.
    auto existing = services.storage.FindAccountByCustomId(id);
    if (!existing) return reply(ReadFailed(existing.error()));
    if (!*existing) {
        if (!mayCreate) return reply(ErrorReply(404, "not_found", "no account has this custom id"));
        if (!services.accountCreations.TryAcquire(request.remoteAddress)) {
            services.metrics.CountRateLimited();
            return reply(ErrorReply(429, "too_many_requests", "too many new accounts from this address; try again in a minute"));
        }
    }

    // The client gets the text, the storage only the hash, which Authenticated later uses to find
    // the session.
    NewTicket ticket = MakeTicket();
    // The clock counts whole seconds, so one more keeps a ticket made late in a second valid
    // for its whole lifetime instead of losing up to a second of it.
    std::int64_t expiresAt = services.nowSeconds() + services.config.sessionTtlSeconds + 1;
    // The reply waits for the write, so a client never holds a ticket whose session is not yet
    // stored. The completion runs later on the storage thread and so owns all it uses, with no
    // reference to the request.
    services.storage.Login(id, mayCreate, ticket.hash, expiresAt,
                           [reply = std::move(reply), ticket = std::move(ticket.text), expiresAt](Result<LoginOutcome> result) {
                               if (!result) {
                                   if (result.error().kind == ErrorKind::Internal)
                                       spdlog::error("login write failed error=\"{}\"", result.error().message);
                                   return reply(ErrorReply(result.error()));
                               }
                               Json out = {{"accountId", FormatAccountId(result->account)},
                                           {"newlyCreated", result->newlyCreated},
                                           {"ticket", ticket},
                                           {"ticketExpiresAt", expiresAt}};
                               HttpResponse response = JsonReply(200, out.dump());
                               // This route does not pass through Authenticated, which fills in
                               // the account elsewhere, so it is set here.
                               response.account = FormatAccountId(result->account);
                               reply(std::move(response));
                           });
}

void SetDisplayName(Services& services, const HttpRequest& request, AccountId account, Reply reply) {
    auto body = ParseObject(request.body, {"name"});
    if (!body) return reply(ErrorReply(body.error()));
    auto name = StringField(*body, "name", kMaxDisplayNameBytes, true);
    if (!name) return reply(ErrorReply(name.error()));
    // Length is judged in code points: "é" as one code point counts 1 towards the 32, though it
    // takes 2 bytes.
    std::size_t length = CodePoints(**name);
    if (length == 0 || length > kMaxDisplayNameCodePoints || !IsPrintableUtf8(**name))
        return reply(ErrorReply(400, "invalid_request", "field \"name\" must be 1-32 characters without control characters"));
    std::string text = **name;
    services.storage.SetDisplayName(account, text, ReplyWith<Done>(std::move(reply), FormatAccountId(account), [text](const Done&) {
        return JsonReply(200, Json{{"displayName", text}}.dump());
    }));
}

}  // namespace

// The routes keep a reference to services, so it must outlive the router. Login is registered
// without Authenticated because it is the call that hands out the ticket.
void AddAccountRoutes(Router& router, Services& services) {
    router.Add(http::verb::post, "/v1/login/custom",
               [&services](const HttpRequest& request, const Params&, Reply reply) { Login(services, request, std::move(reply)); });
    router.Add(http::verb::post, "/v1/account/display-name",
               Authenticated(services, [&services](const HttpRequest& request, const Params&, AccountId account, Reply reply) {
                   SetDisplayName(services, request, account, std::move(reply));
               }));
}

}  // namespace vantor::backend
