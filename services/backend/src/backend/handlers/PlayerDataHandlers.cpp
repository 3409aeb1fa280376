// User data (per account, public or private keys) and the title data of the config.
#include "backend/Json.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {
namespace {

namespace http = boost::beast::http;

// All three limits are inclusive, and the first two count bytes rather than characters. A value
// made only of two-byte UTF-8 characters therefore reaches the 8192-byte limit after 4096 of them.
constexpr std::size_t kMaxKeyBytes = 64;
constexpr std::size_t kMaxValueBytes = 8 * 1024;
constexpr std::size_t kMaxKeysPerWrite = 32;

// Tests byte by byte, so a letter outside ASCII is judged by its separate UTF-8 bytes. The cast to
// unsigned char is needed because std::isalnum is undefined for negative values, which a plain
// char can hold.
bool IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// Turns the "data" object into a list of changes, all or nothing: the first bad entry returns an
// error and the changes gathered so far are dropped. A null value becomes an empty optional, while
// an empty string stays a real value, so {"a":null,"b":""} gives one change without text and one
// with text of length 0.
Result<std::vector<UserDataChange>> ReadChanges(const Json& data) {
    auto invalid = [](std::string message) { return Error{ErrorKind::Invalid, std::move(message)}; };
    if (!data.is_object()) return invalid("field \"data\" must be an object of keys to strings");
    if (data.empty()) return invalid("field \"data\" holds no keys");
    // Exactly 32 keys pass and 33 are refused. This comes before the loop, so an oversized object
    // costs no work per key.
    if (data.size() > kMaxKeysPerWrite)
        return invalid("field \"data\" holds more than " + std::to_string(kMaxKeysPerWrite) + " keys");
    std::vector<UserDataChange> changes;
    for (const auto& [key, value] : data.items()) {
        if (!IsValidKey(key)) return invalid("user data keys are 1-64 letters, digits, '_', '-' or '.'");
        // Null has to be handled ahead of the string check below, which would otherwise refuse it.
        if (value.is_null()) {
            changes.push_back({key, std::nullopt});
            continue;
        }
        if (!value.is_string()) return invalid("user data value of \"" + key + "\" must be a string or null");
        // Borrows the string held inside the JSON value, so a long text is measured and checked
        // before the one copy made by push_back.
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() > kMaxValueBytes)
            return invalid("user data value of \"" + key + "\" is longer than " + std::to_string(kMaxValueBytes) + " bytes");
        if (!IsValidUtf8(text)) return invalid("user data value of \"" + key + "\" is not valid UTF-8");
        changes.push_back({key, text});
    }
    return changes;
}

// Checks the whole request before storage is touched, so a refused body changes nothing. Each
// failing path replies once and returns; on success the reply is handed on to the storage
// completion.
void UpdateUserData(Services& services, const HttpRequest& request, AccountId account, Reply reply) {
    auto body = ParseObject(request.body, {"data", "permission"});
    if (!body) return reply(ErrorReply(body.error()));
    if (!body->contains("data")) return reply(ErrorReply(400, "invalid_request", "field \"data\" is required"));
    auto changes = ReadChanges((*body)["data"]);
    if (!changes) return reply(ErrorReply(changes.error()));
    auto permissionText = StringField(*body, "permission", 16, false);
    if (!permissionText) return reply(ErrorReply(permissionText.error()));
    // A request without "permission" is written as private. One permission goes to storage for the
    // whole list of changes, so a single request cannot mix public and private keys.
    Permission permission = Permission::Private;
    // There are two layers here: the first * opens the Result checked above, and the second opens
    // the optional, which is empty when the field was left out.
    if (*permissionText) {
        if (**permissionText == "public") permission = Permission::Public;
        else if (**permissionText != "private")
            return reply(ErrorReply(400, "invalid_request", "field \"permission\" must be \"public\" or \"private\""));
    }
    // The reply moves into the completion, so it must not be used in this function after this
    // call.
    services.storage.UpdateUserData(account, std::move(*changes), permission,
                                    ReplyWith<Done>(std::move(reply), FormatAccountId(account),
                                                    [](const Done&) { return JsonReply(200, "{}"); }));
}

// A malformed account id and an unknown one get the same 404. The caller's own id skips the
// existence lookup.
void ReadUserData(Services& services, const Params& params, AccountId caller, Reply reply) {
    auto target = ParseAccountId(params[0]);
    if (!target) return reply(ErrorReply(404, "not_found", "no such account"));
    bool own = *target == caller;
    if (!own) {
        auto exists = services.storage.AccountExists(*target);
        if (!exists) return reply(ReadFailed(exists.error()));
        if (!*exists) return reply(ErrorReply(404, "not_found", "no such account"));
    }
    // Another account sees the public keys only.
    auto data = services.storage.ReadUserData(*target, own);
    if (!data) return reply(ReadFailed(data.error()));
    // Starts as an explicit object, because a default Json is null and an account without visible
    // entries would then get "data":null instead of {}.
    Json entries = Json::object();
    for (const auto& [key, entry] : *data)
        entries[key] = {{"value", entry.value}, {"permission", PermissionName(entry.permission)}};
    HttpResponse response = JsonReply(200, Json{{"accountId", FormatAccountId(*target)}, {"data", entries}}.dump());
    // Records the account that asked, not the one whose data was read.
    response.account = FormatAccountId(caller);
    reply(std::move(response));
}

}  // namespace

void AddPlayerDataRoutes(Router& router, Services& services) {
    router.Add(http::verb::post, "/v1/userdata",
               Authenticated(services, [&services](const HttpRequest& request, const Params&, AccountId account, Reply reply) {
                   UpdateUserData(services, request, account, std::move(reply));
               }));
    // The {} segment of the path arrives as params[0] in ReadUserData.
    router.Add(http::verb::get, "/v1/userdata/{}",
               Authenticated(services, [&services](const HttpRequest&, const Params& params, AccountId account, Reply reply) {
                   ReadUserData(services, params, account, std::move(reply));
               }));
    router.Add(http::verb::get, "/v1/titledata",
               Authenticated(services, [&services](const HttpRequest&, const Params&, AccountId account, Reply reply) {
                   HttpResponse response = JsonReply(200, Json{{"data", services.config.titleData}}.dump());
                   response.account = FormatAccountId(account);
                   reply(std::move(response));
               }));
}

}  // namespace vantor::backend
