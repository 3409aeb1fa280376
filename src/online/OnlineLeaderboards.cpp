/*
 * Uploads the profile's statistics and, once that succeeds, reads the board back through two
 * independent requests. Each request carries a number from its own counter, and its reply is
 * compared with the newest number already shown. Callbacks reach the component through a Handle,
 * because it may be destroyed before the backend answers.
 */
#include "online/OnlineLeaderboards.h"

#include <spdlog/spdlog.h>

#include <limits>

#include "online/BackendApi.h"
#include "profile/PlayerDataManager.h"

namespace vantor {

namespace {

// The board stores 64-bit values; a rank that does not fit an int is nobody's real rank.
int Clamped(std::int64_t value) {
    // Compared while still 64-bit, since the cast would not keep an outsized value: 3,000,000,000
    // becomes 2,147,483,647.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void OnlineLeaderboards::UpdateScore() {
    // Runs ahead of the backend test, so the check is made even when the upload then stops for
    // want of a backend.
    if (versionCheck) versionCheck();
    BackendApi* api = BackendApi::current();
    if (!api) {
        spdlog::info("Set Leaderboard data error no backend");
        return;
    }
    const PlayerDataManager& profile = PlayerDataManager::inter();
    const std::map<std::string, std::int64_t> statistics{{kRankStatistic, profile.Rank()},
                                                         {kChallengeStatistic, profile.TotalLvlComplete()}};
    Handle<OnlineLeaderboards> self(this);
    api->UpdateStatistics(statistics, [self](const BackendStatus& status) {
        if (!status.ok()) {
            spdlog::info("Set Leaderboard data error {}", status.message);
            return;
        }
        spdlog::info("Set Leaderboard data Sumbit Sucessfully!!");
        // Reading only after the upload was accepted keeps the refresh from overtaking the
        // player's new score.
        if (OnlineLeaderboards* board = self.get()) board->GetLeaderboard();
    });
}

void OnlineLeaderboards::GetLeaderboard() {
    BackendApi* api = BackendApi::current();
    if (!api) {
        spdlog::info("Get Leaderboard data error no backend");
        return;
    }
    Handle<OnlineLeaderboards> self(this);
    // Copied now, so the reply is matched against the account the question was asked for, even if
    // the login changes meanwhile.
    const std::string me = api->accountId();

    const unsigned around = ++aroundAsked_;
    api->GetLeaderboardAround(kRankStatistic, me, 1,
                              [self, me, around](const BackendStatus& status, const std::vector<LeaderboardEntry>& entries) {
                                  OnlineLeaderboards* board = self.get();
                                  if (!board) return;
                                  if (!status.ok()) {
                                      spdlog::info("Get Leaderboard data error {}", status.message);
                                      return;
                                  }
                                  // With reads 1 and 2 in flight, a good reply to 2 sets
                                  // aroundShown_ to 2, and a late reply 1 is dropped because 1 <
                                  // 2. If 2 fails, aroundShown_ stays lower and reply 1 still
                                  // counts.
                                  if (around < board->aroundShown_) return;  // a later read already answered
                                  board->aroundShown_ = around;
                                  // The row must carry the player's own id. Without a login the id
                                  // is empty and no row is accepted, so the former position stays.
                                  for (const LeaderboardEntry& e : entries)
                                      if (!me.empty() && e.accountId == me) board->myglobalrank = e.position;
                              });

    // Counted apart from the reads around the player, so an answer of one kind never makes the
    // other look outdated.
    const unsigned top = ++topAsked_;
    api->GetLeaderboard(kRankStatistic, 0, kTopCount,
                        [self, top](const BackendStatus& status, const std::vector<LeaderboardEntry>& entries) {
                            OnlineLeaderboards* board = self.get();
                            if (!board) return;
                            if (!status.ok()) {
                                spdlog::info("Get Rank Leaderboard data error {}", status.message);
                                return;
                            }
                            if (top < board->topShown_) return;
                            board->topShown_ = top;
                            // Filled aside and moved in at the end, so the old board is replaced
                            // as a whole. An empty successful reply therefore empties the board.
                            std::vector<Leaderboard> list;
                            list.reserve(entries.size());
                            for (const LeaderboardEntry& e : entries)
                                list.emplace_back(e.position, e.displayName, Clamped(e.value));
                            board->LeaderboardList = std::move(list);
                        });
}

}  // namespace vantor
