/*
 * Carries the backend operations over HTTP as JSON. Each operation builds a Call whose done turns
 * the reply into typed data, and hands it to Issue, which queues, parks, fails or transmits it.
 * Transmit sends it and OnReply checks the answer before running done. A refused ticket sets off
 * one shared login, while the calls it affects wait and are then sent again. Writes marked ordered
 * go out one at a time. Callbacks hold a weak reference to the alive flag, so nothing runs on this
 * object after OnDestroy or Shutdown.
 */
#include "online/HttpBackendApi.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace vantor {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxReplyBytes = 256 * 1024;

// Sorts a response into success, a failure without a usable reply, or an HTTP error status with
// the server's own message where there is one.
BackendStatus StatusOf(const HttpResponse& response) {
    BackendStatus status;
    status.httpStatus = response.status;
    if (response.ok()) return status;
    if (response.failure != HttpFailure::BadStatus) {
        status.error = BackendError::Unreachable;
        status.httpStatus = 0;
        status.message = DescribeFailure(response);
        return status;
    }
    const int code = response.status;
    // 5xx is tested before 4xx because 503 also passes >= 400. So 503 gives Server, 409 Refused,
    // and a status below 400 that still failed, such as 302, Unreachable.
    status.error = code == 401   ? BackendError::Unauthorized
                   : code == 404 ? BackendError::NotFound
                   : code >= 500 ? BackendError::Server
                   : code >= 400 ? BackendError::Refused
                                 : BackendError::Unreachable;
    // The API's error body: {"error": CODE, "message": TEXT}.
    const json body = json::parse(response.body.begin(), response.body.end(), nullptr, false);
    // The parse above doesn't throw; a body that isn't JSON gives a discarded value, which is no
    // object and so falls through to the generic description.
    if (body.is_object() && body.contains("message") && body["message"].is_string())
        status.message = body["message"].get<std::string>();
    else
        status.message = DescribeFailure(response);
    return status;
}

BackendStatus NotTheApi(int httpStatus, const std::string& why) {
    return BackendStatus{BackendError::Unreachable, httpStatus, "not the backend's reply: " + why};
}

// Reads a field of a reply, or fails the reply: what the server sent is checked here, once.
template <class T>
bool Field(const json& object, const char* name, T& out) {
    // On every false return, out is left as it was, so callers can ignore the result for optional
    // fields and keep their defaults.
    if (!object.is_object()) return false;
    auto it = object.find(name);
    if (it == object.end()) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool has its own branch ahead of the integral one because C++ counts it as an integral
        // type; otherwise true and false would be refused as non-integers.
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_integral_v<T>) {
        // A JSON 3.0 is a floating-point number and is refused here, while 3 is accepted.
        if (!it->is_number_integer()) return false;
    } else {
        if (!it->is_number()) return false;
    }
    out = it->get<T>();
    return true;
}

std::optional<std::vector<LeaderboardEntry>> ParseEntries(const json& reply) {
    // contains comes first because operator[] on a const json must not be given a missing key.
    if (!reply.is_object() || !reply.contains("entries") || !reply["entries"].is_array()) return std::nullopt;
    std::vector<LeaderboardEntry> entries;
    for (const json& item : reply["entries"]) {
        LeaderboardEntry e;
        // One entry without a position, account or value rejects the whole list rather than
        // leaving a gap in the ranking.
        if (!Field(item, "position", e.position) || !Field(item, "accountId", e.accountId) ||
            !Field(item, "value", e.value))
            return std::nullopt;
        Field(item, "displayName", e.displayName);  // an account that never set one has none
        entries.push_back(std::move(e));
    }
    return entries;
}

const char* KindName(AdvertKind kind) {
    switch (kind) {
        case AdvertKind::Interstitial: return "interstitial";
        case AdvertKind::Rewarded: return "rewarded";
        case AdvertKind::Native: return "native";
    }
    return "interstitial";
}

// Path segments we build from our own values are plain, but an account id comes from a reply.
std::string Escaped(const std::string& segment) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that bytes from 128 up stay positive for isalnum and for the hex lookup.
    // A slash (0x2F) becomes %2F, which keeps it from splitting the path.
    for (unsigned char c : segment) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string UserDataWriteBody(const std::map<std::string, std::optional<std::string>>& data,
                              UserDataPermission permission) {
    json values = json::object();
    // A key to remove is sent as an explicit null; leaving it out would not tell the server about
    // it.
    for (const auto& [key, value] : data) values[key] = value ? json(*value) : json(nullptr);
    return json{{"data", values}, {"permission", permission == UserDataPermission::Public ? "public" : "private"}}.dump();
}

// Takes ownership of the client. Until this has run, Issue fails each call as Unreachable.
void HttpBackendApi::Configure(std::unique_ptr<HttpClient> http, Settings settings) {
    http_ = std::move(http);
    settings_ = settings;
    // A backend that isn't always reachable counts as unreachable until a health check or another
    // reply says otherwise.
    reachable_ = settings.alwaysReachable;
}

void HttpBackendApi::Awake() { BackendApi::Register(this, this); }

void HttpBackendApi::OnDestroy() {
    BackendApi::Unregister(this);
    *alive_ = false;
    http_.reset();
}

// Unlike OnDestroy this also empties the queues. Parked calls are dropped without running their
// done, and tasks already posted by Later find the flag false and do nothing.
void HttpBackendApi::Shutdown() {
    *alive_ = false;
    http_.reset();
    waitingForServer_.clear();
    waitingForLogin_.clear();
    writes_.clear();
}

void HttpBackendApi::SetBaseUrl(std::string baseUrl) {
    baseUrl_ = std::move(baseUrl);
    nextHealthCheck_ = 0;  // ask at once
    std::deque<Call> waiting;
    // Swapped out first, because Issue may park a call again and would then change the queue being
    // walked.
    waiting.swap(waitingForServer_);
    for (Call& call : waiting) Issue(std::move(call));
}

void HttpBackendApi::FailStart(std::string why) {
    // Must be set before the parked calls are issued again: Issue then fails them with this reason
    // instead of parking them once more.
    startFailure_ = std::move(why);
    std::deque<Call> waiting;
    waiting.swap(waitingForServer_);
    for (Call& call : waiting) Issue(std::move(call));
}

bool HttpBackendApi::internetReachable() const { return settings_.alwaysReachable ? !startFailure_ : reachable_; }

void HttpBackendApi::Later(std::function<void()> task) {
    // Posting to the main-thread queue keeps done from running inside the call that asked, so a
    // caller can finish its own setup first.
    engine().mainThreadQueue()->Post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
        if (auto live = alive.lock(); live && *live) task();
    });
}

void HttpBackendApi::Update() {
    // At most one health check is out at a time; a second could report an older state after a
    // newer one.
    if (settings_.alwaysReachable || !http_ || baseUrl_.empty() || healthInFlight_) return;
    const float now = engine().time().realtimeSinceStartup();
    if (now < nextHealthCheck_) return;
    // Counted from the sending, not from the reply. A check that takes longer than the interval is
    // followed by the next one on the first Update after it ends.
    nextHealthCheck_ = now + settings_.healthIntervalSeconds;
    healthInFlight_ = true;
    HttpRequest request{.url = baseUrl_ + "/healthz", .maxBodyBytes = 4096, .timeout = settings_.healthTimeout};
    http_->Send(std::move(request), [this, alive = std::weak_ptr<bool>(alive_)](HttpResponse response) {
        if (auto live = alive.lock(); !live || !*live) return;
        healthInFlight_ = false;
        // Logged only when the state changes, not on each check.
        if (reachable_ != response.ok())
            spdlog::info("backend {}", response.ok() ? "reachable" : "unreachable: " + DescribeFailure(response));
        reachable_ = response.ok();
    });
}

// Sends the next ordered write once the previous one is answered. Two quick name changes, A then
// B, therefore reach the server as A, B, since B isn't sent before A's reply.
void HttpBackendApi::PumpWrites() {
    if (writeInFlight_ || writes_.empty()) return;
    writeInFlight_ = true;
    Call next = std::move(writes_.front());
    writes_.pop_front();
    Issue(std::move(next));
}

void HttpBackendApi::Issue(Call call) {
    // An ordered call passes here twice: first to be queued, then, with queued set, from
    // PumpWrites on through the checks below. Without the flag it would be queued again each time.
    if (call.ordered && !call.queued) {
        call.queued = true;
        call.done = [this, done = std::move(call.done)](const BackendStatus& status, const json& reply) {
            // Cleared before done, which may issue another write. With B waiting, a write C issued
            // from A's done goes behind B, and B is sent at once; the PumpWrites below then finds
            // a write in flight and returns.
            writeInFlight_ = false;
            done(status, reply);
            PumpWrites();
        };
        writes_.push_back(std::move(call));
        PumpWrites();
        return;
    }
    if (startFailure_ || !http_) {
        BackendStatus failed{BackendError::Unreachable, 0, startFailure_.value_or("the backend client is shut down")};
        Later([done = std::move(call.done), failed] { done(failed, json()); });
        return;
    }
    // Parked until SetBaseUrl or FailStart issues it again. The ticket check comes after this one,
    // so it is made on release, not when the call was first issued.
    if (baseUrl_.empty()) {
        waitingForServer_.push_back(std::move(call));
        return;
    }
    if (call.needsTicket && ticket_.empty()) {
        // An empty ticket during a new login is temporary, so the call waits for FinishRelogin.
        // With no such login running, nothing would release it, so it fails instead.
        if (relogging_) {
            waitingForLogin_.push_back(std::move(call));
            return;
        }
        Later([done = std::move(call.done)] { done(BackendStatus{BackendError::NotLoggedIn, 0, "not logged in"}, json()); });
        return;
    }
    Transmit(std::move(call));
}

void HttpBackendApi::Transmit(Call call) {
    HttpRequest request;
    request.url = baseUrl_ + call.path;
    request.method = call.method;
    request.body = call.body;
    request.maxBodyBytes = kMaxReplyBytes;
    request.timeout = settings_.requestTimeout;
    // StatusOf reads the server's message from the body of an error reply.
    request.keepErrorBody = true;
    request.headers.emplace_back("Accept", "application/json");
    if (!call.body.empty()) request.headers.emplace_back("Content-Type", "application/json");
    if (call.needsTicket) {
        request.headers.emplace_back("Authorization", "Bearer " + ticket_);
        // Remembered so that OnReply can tell whether a 401 refers to the current ticket or to one
        // replaced since.
        call.sentTicket = ticket_;
    }
    // The whole call travels with the request, because OnReply may have to transmit it again.
    http_->Send(std::move(request),
                [this, alive = std::weak_ptr<bool>(alive_), call = std::move(call)](HttpResponse response) mutable {
                    if (auto live = alive.lock(); !live || !*live) return;
                    OnReply(std::move(call), std::move(response));
                });
}

void HttpBackendApi::OnReply(Call call, HttpResponse response) {
    // Between health checks, reachability follows whether the server answered at all.
    if (!settings_.alwaysReachable) reachable_ = response.status != 0;
    BackendStatus status = StatusOf(response);
    // Only a call that carried a ticket is retried, and only once. A 401 to the login itself goes
    // straight to its done, so a refused login can't start another.
    if (status.error == BackendError::Unauthorized && call.needsTicket && !call.retried && !customId_.empty()) {
        call.retried = true;
        // Say two calls went out with ticket T1 and both get a 401. The first clears T1 and logs
        // in, receiving T2. If the second's 401 arrives after that, T1 differs from T2 and it is
        // just sent again; if it arrives during the login, the ticket is empty and it waits below.
        if (!ticket_.empty() && call.sentTicket != ticket_) {
            // Refused with a ticket already replaced (by the login its neighbours set off).
            Transmit(std::move(call));
            return;
        }
        waitingForLogin_.push_back(std::move(call));
        // The ticket expired or the server forgot it: every call after this waits for the new one.
        ticket_.clear();
        // Sets relogging_, which together with the cleared ticket makes Issue park later calls; if
        // a login is already running it returns at once.
        Relogin();
        return;
    }
    if (!status.ok()) {
        call.done(status, json());
        return;
    }
    // An empty body on success counts as {}, so a write the server answers without content still
    // succeeds.
    json reply = response.body.empty() ? json::object() : json::parse(response.body.begin(), response.body.end(), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        // The HTTP status is kept although the error is Unreachable: something answered, but not
        // with this API's JSON.
        call.done(NotTheApi(response.status, "not a JSON object"), json());
        return;
    }
    call.done(status, reply);
}

void HttpBackendApi::Relogin() {
    if (relogging_) return;
    relogging_ = true;
    spdlog::info("backend session refused; logging in again");
    // Creates the account if it no longer exists, whatever the first login asked for, so the
    // account id may change here.
    Call login{.method = "POST",
               .path = "/v1/login/custom",
               .body = json{{"customId", customId_}, {"create", true}}.dump(),
               .needsTicket = false};
    login.done = [this](const BackendStatus& status, const json& reply) {
        BackendStatus result = status;
        if (status.ok()) {
            std::string ticket, account;
            // Ticket and account are stored together or not at all; otherwise the ticket stays
            // empty and the waiting calls fail.
            if (Field(reply, "ticket", ticket) && Field(reply, "accountId", account)) {
                ticket_ = std::move(ticket);
                accountId_ = std::move(account);
            } else {
                result = NotTheApi(status.httpStatus, "no ticket in the login reply");
            }
        }
        FinishRelogin(result);
    };
    // Goes past Issue, whose ticket check and queues don't concern a login; the refused call has
    // already shown that a server address is set.
    Transmit(std::move(login));
}

void HttpBackendApi::FinishRelogin(const BackendStatus& status) {
    // Reset before the callbacks run, so that a call they issue after a failed login is answered
    // NotLoggedIn instead of being parked with no login to release it.
    relogging_ = false;
    std::vector<Call> waiting;
    waiting.swap(waitingForLogin_);
    for (Call& call : waiting) {
        if (status.ok()) {
            Transmit(std::move(call));
        } else {
            BackendStatus failed = status;
            // The waiting calls were refused for their session, so a login answered with, say, 503
            // reaches them as Unauthorized with httpStatus 503. Only Unreachable is passed on as
            // it is.
            if (failed.error != BackendError::Unreachable) failed.error = BackendError::Unauthorized;
            call.done(failed, json());
        }
    }
}

// ---- The operations.

void HttpBackendApi::LoginWithCustomId(const std::string& customId, bool create, Reply<LoginResult> reply) {
    // Kept for Relogin, and stored before the answer is known; OnReply starts no new login while
    // it is empty.
    customId_ = customId;
    Call call{.method = "POST",
              .path = "/v1/login/custom",
              .body = json{{"customId", customId}, {"create", create}}.dump(),
              .needsTicket = false};
    call.done = [this, reply = std::move(reply)](const BackendStatus& status, const json& body) {
        LoginResult result;
        if (!status.ok()) return reply(status, result);
        std::string ticket;
        if (!Field(body, "accountId", result.accountId) || !Field(body, "ticket", ticket) ||
            !Field(body, "newlyCreated", result.newlyCreated))
            return reply(NotTheApi(status.httpStatus, "login reply without account or ticket"), LoginResult{});
        // The session is stored before reply runs, so the caller can make calls that need the
        // ticket from inside it.
        ticket_ = std::move(ticket);
        accountId_ = result.accountId;
        reply(status, result);
    };
    Issue(std::move(call));
}

void HttpBackendApi::SetDisplayName(const std::string& name, Done done) {
    Call call{.method = "POST", .path = "/v1/account/display-name", .body = json{{"name", name}}.dump(), .ordered = true};
    call.done = [done = std::move(done)](const BackendStatus& status, const json&) { done(status); };
    Issue(std::move(call));
}

void HttpBackendApi::UpdateUserData(const std::map<std::string, std::optional<std::string>>& data,
                                    UserDataPermission permission, Done done) {
    Call call{.method = "POST", .path = "/v1/userdata", .body = UserDataWriteBody(data, permission), .ordered = true};
    call.done = [done = std::move(done)](const BackendStatus& status, const json&) { done(status); };
    Issue(std::move(call));
}

void HttpBackendApi::GetUserData(const std::string& accountId, Reply<UserData> reply) {
    Call call{.method = "GET", .path = "/v1/userdata/" + Escaped(accountId)};
    call.done = [reply = std::move(reply)](const BackendStatus& status, const json& body) {
        UserData data;
        if (!status.ok()) return reply(status, data);
        if (!body.contains("data") || !body["data"].is_object())
            return reply(NotTheApi(status.httpStatus, "user data without \"data\""), data);
        for (const auto& [key, record] : body["data"].items()) {
            UserDataRecord r;
            std::string permission;
            // A record without a text value fails the whole reply, so the caller doesn't take
            // partial data for complete data.
            if (!Field(record, "value", r.value)) return reply(NotTheApi(status.httpStatus, "a user-data record without a value"), UserData{});
            Field(record, "permission", permission);
            // Anything but "public", a missing permission included, is read as Private.
            r.permission = permission == "public" ? UserDataPermission::Public : UserDataPermission::Private;
            data.emplace(key, std::move(r));
        }
        reply(status, data);
    };
    Issue(std::move(call));
}

void HttpBackendApi::GetTitleData(Reply<std::map<std::string, std::string>> reply) {
    Call call{.method = "GET", .path = "/v1/titledata"};
    call.done = [reply = std::move(reply)](const BackendStatus& status, const json& body) {
        std::map<std::string, std::string> data;
        if (!status.ok()) return reply(status, data);
        // More lenient than user data: values that aren't strings are skipped, and a reply without
        // "data" succeeds with an empty map.
        if (body.contains("data") && body["data"].is_object())
            for (const auto& [key, value] : body["data"].items())
                if (value.is_string()) data.emplace(key, value.get<std::string>());
        reply(status, data);
    };
    Issue(std::move(call));
}

void HttpBackendApi::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics, Done done) {
    // Starts as an object so that an empty map is sent as {} and not as null.
    json values = json::object();
    for (const auto& [name, value] : statistics) values[name] = value;
    Call call{.method = "POST", .path = "/v1/statistics", .body = json{{"statistics", values}}.dump(), .ordered = true};
    call.done = [done = std::move(done)](const BackendStatus& status, const json&) { done(status); };
    Issue(std::move(call));
}

namespace {

// Both leaderboard reads answer {"entries":[...]}.
auto LeaderboardReply(BackendApi::Reply<std::vector<LeaderboardEntry>> reply) {
    // Turns the caller's typed reply into a done callback; an empty entries array is a success
    // with no entries, a missing one an error.
    return [reply = std::move(reply)](const BackendStatus& status, const json& body) {
        if (!status.ok()) return reply(status, {});
        auto entries = ParseEntries(body);
        if (!entries) return reply(NotTheApi(status.httpStatus, "leaderboard without entries"), {});
        reply(status, *entries);
    };
}

}  // namespace

void HttpBackendApi::GetLeaderboard(const std::string& statistic, int start, int max,
                                    Reply<std::vector<LeaderboardEntry>> reply) {
    Call call{.method = "GET",
              .path = "/v1/leaderboard/" + Escaped(statistic) + "?start=" + std::to_string(start) +
                      "&max=" + std::to_string(max)};
    call.done = LeaderboardReply(std::move(reply));
    Issue(std::move(call));
}

void HttpBackendApi::GetLeaderboardAround(const std::string& statistic, const std::string& accountId, int max,
                                          Reply<std::vector<LeaderboardEntry>> reply) {
    Call call{.method = "GET",
              .path = "/v1/leaderboard/" + Escaped(statistic) + "/around/" + Escaped(accountId) +
                      "?max=" + std::to_string(max)};
    call.done = LeaderboardReply(std::move(reply));
    Issue(std::move(call));
}

void HttpBackendApi::GetRealtimeToken(const std::string& appId, Reply<std::string> reply) {
    // Not ordered, so it doesn't wait behind queued writes.
    Call call{.method = "POST", .path = "/v1/realtime-token", .body = json{{"appId", appId}}.dump()};
    call.done = [reply = std::move(reply)](const BackendStatus& status, const json& body) {
        std::string token;
        if (!status.ok()) return reply(status, token);
        if (!Field(body, "token", token)) return reply(NotTheApi(status.httpStatus, "no token"), std::string());
        reply(status, token);
    };
    Issue(std::move(call));
}

void HttpBackendApi::GetAdvert(AdvertKind kind, Reply<AdvertCreative> reply) {
    Call call{.method = "GET", .path = std::string("/v1/ads/") + KindName(kind)};
    call.done = [reply = std::move(reply), kind](const BackendStatus& status, const json& body) {
        AdvertCreative advert;
        advert.kind = kind;
        if (!status.ok()) return reply(status, advert);
        // A missing creative becomes null and fails the object check below.
        const json creative = body.contains("creative") ? body["creative"] : json();
        if (!Field(body, "viewId", advert.viewId) || !creative.is_object())
            return reply(NotTheApi(status.httpStatus, "advert without a view or creative"), AdvertCreative{});
        // From here on fields are optional: a missing or mistyped one keeps its default, an empty
        // text or 0 seconds. The two times are read from the reply itself, not from the creative.
        Field(creative, "id", advert.id);
        Field(creative, "headline", advert.headline);
        Field(creative, "body", advert.body);
        Field(creative, "callToAction", advert.callToAction);
        Field(creative, "advertiser", advert.advertiser);
        Field(creative, "image", advert.image);
        Field(body, "durationSeconds", advert.durationSeconds);
        Field(body, "closeAfterSeconds", advert.closeAfterSeconds);
        reply(status, advert);
    };
    Issue(std::move(call));
}

void HttpBackendApi::CompleteRewardedView(const std::string& viewId, Reply<bool> granted) {
    // The "{}" makes the body non-empty, so Transmit adds the JSON content type.
    Call call{.method = "POST", .path = "/v1/ads/rewarded/" + Escaped(viewId) + "/complete", .body = "{}"};
    call.done = [granted = std::move(granted)](const BackendStatus& status, const json& body) {
        bool value = false;
        if (!status.ok()) return granted(status, value);
        // A refusal by the server is a successful reply holding false; only a reply without the
        // field is an error.
        if (!Field(body, "granted", value)) return granted(NotTheApi(status.httpStatus, "no \"granted\""), false);
        granted(status, value);
    };
    Issue(std::move(call));
}

}  // namespace vantor
