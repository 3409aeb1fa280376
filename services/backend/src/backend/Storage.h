#pragma once
// What the service keeps: accounts, sessions, user data, statistics and rewarded-advert
// views. One interface so a second database can sit behind it with the same behaviour.
//
// Reads may run on any thread and see every write whose completion has already run.
// Writes are queued; their completion runs once the change is on disk (or has failed), on
// the storage's own thread, so it must not block. A write's completion runs before the
// completion of any write queued after it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/Crypto.h"
#include "backend/Result.h"

namespace vantor::backend {

// Accounts are random 63-bit numbers; outside the service they are 16 upper-case hex digits.
using AccountId = std::uint64_t;
std::string FormatAccountId(AccountId id);
// The same 16 digits, onto the end of `out`.
void AppendAccountId(std::string& out, AccountId id);
std::optional<AccountId> ParseAccountId(std::string_view text);

enum class Permission { Public, Private };
std::string_view PermissionName(Permission permission);

struct LoginOutcome {
    AccountId account = 0;
    bool newlyCreated = false;
};

struct SessionRecord {
    AccountId account = 0;
    std::int64_t expiresAt = 0;  // Unix seconds
};

struct UserDataEntry {
    std::string value;
    Permission permission = Permission::Private;
};
using UserData = std::map<std::string, UserDataEntry>;

struct UserDataChange {
    std::string key;
    std::optional<std::string> value;  // nullopt removes the key
};

// A statistic value together with the order in which its holders reached it: a smaller
// sequence reached the value earlier and ranks first among equal values.
struct StatisticRecord {
    AccountId account = 0;
    std::string name;
    std::int64_t value = 0;
    std::int64_t sequence = 0;
};

struct StorageLimits {
    int maxUserDataKeys = 128;  // per account, public and private together
};

template <class T>
using Completion = std::function<void(Result<T>)>;

class Storage {
public:
    virtual ~Storage() = default;

    virtual Result<std::optional<AccountId>> FindAccountByCustomId(std::string_view customId) = 0;
    virtual Result<bool> AccountExists(AccountId account) = 0;
    virtual Result<std::optional<SessionRecord>> FindSession(const Sha256Digest& ticketHash) = 0;
    virtual Result<UserData> ReadUserData(AccountId account, bool includePrivate) = 0;
    // One name per account in the same order; "" for an account without one.
    virtual Result<std::vector<std::string>> DisplayNames(const std::vector<AccountId>& accounts) = 0;
    // Every stored value of one statistic, for rebuilding the leaderboard at start.
    virtual Status ForEachStatistic(std::string_view name, const std::function<void(const StatisticRecord&)>& visit) = 0;

    // Statistics committed by every instance sharing this storage, other instances' too,
    // handed to apply (on a storage thread) soon after they commit, so each instance's
    // rankings follow the others. Call before rebuilding the rankings so no commit falls in
    // between. A storage only one instance can open has nothing to follow.
    virtual Status FollowStatistics(std::function<void(const std::vector<StatisticRecord>&)> apply) {
        (void)apply;
        return Ok();
    }

    // Finds or (when create) makes the account of customId and stores a session for it.
    // NotFound when the account is missing and create is false.
    virtual void Login(std::string customId, bool create, Sha256Digest ticketHash, std::int64_t expiresAt,
                       Completion<LoginOutcome> done) = 0;
    virtual void SetDisplayName(AccountId account, std::string name, Completion<Done> done) = 0;
    // Conflict when the account would hold more keys than the limit; nothing is written then.
    virtual void UpdateUserData(AccountId account, std::vector<UserDataChange> changes, Permission permission,
                                Completion<Done> done) = 0;
    // Sets each value; yields the stored records (a value equal to the stored one keeps its
    // sequence, so re-sending a score does not lose its place among ties).
    virtual void UpdateStatistics(AccountId account, std::vector<std::pair<std::string, std::int64_t>> values,
                                  Completion<std::vector<StatisticRecord>> done) = 0;
    virtual void RecordRewardedView(AccountId account, std::string viewId, std::int64_t createdAt,
                                    Completion<Done> done) = 0;
    // true the first time a view of this account is completed, false afterwards; NotFound
    // for a view that does not exist or belongs to another account.
    virtual void CompleteRewardedView(AccountId account, std::string viewId, Completion<bool> done) = 0;
};

}  // namespace vantor::backend
