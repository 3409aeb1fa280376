// Statistics uploads and the leaderboard reads, answered from the in-memory rankings.
#include <limits>

#include "backend/Json.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {
namespace {

namespace http = boost::beast::http;

constexpr std::int64_t kMaxEntries = 100;
// Has to stay within the 12 digits QueryInt accepts; this one has 10.
constexpr std::int64_t kMaxStart = 1'000'000'000;

// Checks every name and value before queuing anything, so one bad entry refuses the whole request
// and nothing is written.
void UpdateStatistics(Services& services, const HttpRequest& request, AccountId account, Reply reply) {
    auto body = ParseObject(request.body, {"statistics"});
    if (!body) return reply(ErrorReply(body.error()));
    auto found = body->find("statistics");
    if (found == body->end()) return reply(ErrorReply(400, "invalid_request", "field \"statistics\" is required"));
    if (!found->is_object() || found->empty())
        return reply(ErrorReply(400, "invalid_request", "field \"statistics\" must be an object of names to whole numbers"));
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const auto& [name, value] : found->items()) {
        // Only statistics that have a leaderboard are accepted, which keeps clients from storing
        // names of their own making.
        if (services.leaderboards.Find(name) == nullptr)
            return reply(ErrorReply(400, "invalid_request", "unknown statistic \"" + name + "\""));
        // is_number_integer is also true for unsigned numbers, so those need the upper bound:
        // 9223372036854775808 would otherwise turn negative in the conversion below. A number
        // written with a fraction, even 5.0, is refused.
        bool fits = value.is_number_integer() &&
                    (!value.is_number_unsigned() ||
                     value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        if (!fits)
            return reply(ErrorReply(400, "invalid_request", "statistic \"" + name + "\" must be a 64-bit whole number"));
        values.emplace_back(name, value.get<std::int64_t>());
    }
    // The completion runs after this function has returned, so it owns the reply and the account;
    // services is held by reference and must still exist then.
    services.storage.UpdateStatistics(
        account, std::move(values),
        [&services, reply = std::move(reply), account](Result<std::vector<StatisticRecord>> result) {
            if (!result) {
                if (result.error().kind == ErrorKind::Internal)
                    spdlog::error("statistics write failed error=\"{}\"", result.error().message);
                return reply(ErrorReply(result.error()));
            }
            // Runs on the storage thread in commit order, so the rankings follow storage exactly.
            services.leaderboards.Apply(*result);
            // Built from the records the storage returned, not from the request. Starting from an
            // object makes an empty result come out as {} and not null.
            Json out = Json::object();
            for (const StatisticRecord& record : *result) out[record.name] = record.value;
            HttpResponse response = JsonReply(200, Json{{"statistics", out}}.dump());
            response.account = FormatAccountId(account);
            reply(std::move(response));
        });
}

// Joins ranked entries with their display names and writes the reply for both Top and Around. The
// caller's account is only recorded on the response; it does not affect the entries.
HttpResponse EntriesReply(Services& services, const std::vector<RankedEntry>& entries, AccountId caller) {
    std::vector<AccountId> accounts;
    accounts.reserve(entries.size());
    for (const RankedEntry& entry : entries) accounts.push_back(entry.account);
    // One lookup for the whole list. Names come back in the order of the accounts, "" where there
    // is none, so names[i] belongs to entries[i].
    auto names = services.storage.DisplayNames(accounts);
    if (!names) return ReadFailed(names.error());
    // Written directly: the busiest reply of the service, and building it as a Json tree cost
    // more than all else it does. Fields in the order Json::dump() would give them.
    std::string body;
    // The outer text takes 14 bytes. An entry's fixed text, 16-digit id and comma take 69, which
    // leaves 27 of the 96 for the name, position and value. Longer entries only make the string
    // grow.
    body.reserve(16 + entries.size() * 96);
    body += R"({"entries":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) body.push_back(',');
        // Keys stand in alphabetical order, as Json sorts them, so a new field belongs in its
        // sorted place. The id is plain hex digits and needs no escaping.
        body += R"({"accountId":")";
        AppendAccountId(body, entries[i].account);
        body += R"(","displayName":)";
        // Names are text chosen by players and must be escaped. This call writes the surrounding
        // quotes too, which is why the pieces before and after it have none.
        AppendJsonString(body, (*names)[i]);
        body += R"(,"position":)";
        body += std::to_string(entries[i].position);
        body += R"(,"value":)";
        body += std::to_string(entries[i].value);
        body.push_back('}');
    }
    body += "]}";
    HttpResponse response = JsonReply(200, std::move(body));
    response.account = FormatAccountId(caller);
    return response;
}

// Without parameters this asks for 10 entries from start 0. A value out of range is an error and
// is not clamped, so max=101 is refused.
void Top(Services& services, const HttpRequest& request, const Params& params, AccountId caller, Reply reply) {
    LeaderboardIndex* index = services.leaderboards.Find(params[0]);
    if (index == nullptr) return reply(ErrorReply(404, "not_found", "no leaderboard for this statistic"));
    auto start = QueryInt(request, "start", 0, 0, kMaxStart);
    if (!start) return reply(ErrorReply(start.error()));
    auto max = QueryInt(request, "max", 10, 1, kMaxEntries);
    if (!max) return reply(ErrorReply(max.error()));
    reply(EntriesReply(services, index->Range(*start, *max), caller));
}

// The account in the path need not be the caller's. Without max, one entry is asked for.
void Around(Services& services, const HttpRequest& request, const Params& params, AccountId caller, Reply reply) {
    LeaderboardIndex* index = services.leaderboards.Find(params[0]);
    if (index == nullptr) return reply(ErrorReply(404, "not_found", "no leaderboard for this statistic"));
    auto max = QueryInt(request, "max", 1, 1, kMaxEntries);
    if (!max) return reply(ErrorReply(max.error()));
    auto target = ParseAccountId(params[1]);
    if (!target) return reply(ErrorReply(404, "not_found", "no such account"));
    auto entries = index->Around(*target, *max);
    // The storage is asked whether the account exists only when the ranking gives nothing, so the
    // usual read skips that lookup.
    if (entries.empty()) {
        // An account without a value yet has no place; one that does not exist is an error.
        auto exists = services.storage.AccountExists(*target);
        if (!exists) return reply(ReadFailed(exists.error()));
        if (!*exists) return reply(ErrorReply(404, "not_found", "no such account"));
    }
    // Entries may still be empty here, for an account that exists but has no value; the reply is
    // then a 200 with an empty list.
    reply(EntriesReply(services, entries, caller));
}

}  // namespace

// In both reads params[0] is the statistic's name, and in the second params[1] is the account to
// look around. All three routes need a ticket and hold services by reference, so it must outlive
// the router.
void AddLeaderboardRoutes(Router& router, Services& services) {
    router.Add(http::verb::post, "/v1/statistics",
               Authenticated(services, [&services](const HttpRequest& request, const Params&, AccountId account, Reply reply) {
                   UpdateStatistics(services, request, account, std::move(reply));
               }));
    router.Add(http::verb::get, "/v1/leaderboard/{}",
               Authenticated(services, [&services](const HttpRequest& request, const Params& params, AccountId account, Reply reply) {
                   Top(services, request, params, account, std::move(reply));
               }));
    router.Add(http::verb::get, "/v1/leaderboard/{}/around/{}",
               Authenticated(services, [&services](const HttpRequest& request, const Params& params, AccountId account, Reply reply) {
                   Around(services, request, params, account, std::move(reply));
               }));
}

}  // namespace vantor::backend
