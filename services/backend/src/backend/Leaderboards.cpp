/*
 * Keeps a LeaderboardIndex for each configured statistic and passes stored records to it by name;
 * the constructor fills the map, and nothing here adds to it afterwards.
 */
#include "backend/Leaderboards.h"

namespace vantor::backend {

Leaderboards::Leaderboards(const std::vector<std::string>& statistics) {
    for (const std::string& name : statistics) indexes_.emplace(name, std::make_unique<LeaderboardIndex>());
}

// Stops at the first storage error and leaves what was already loaded in place. Upsert drops
// repeats, so running it again is harmless.
Status Leaderboards::Rebuild(Storage& storage) {
    for (auto& [name, index] : indexes_) {
        LeaderboardIndex* target = index.get();
        auto status = storage.ForEachStatistic(
            name, [target](const StatisticRecord& record) { target->Upsert(record.account, record.value, record.sequence); });
        if (!status) return status;
    }
    return Ok();
}

LeaderboardIndex* Leaderboards::Find(const std::string& statistic) {
    auto found = indexes_.find(statistic);
    return found == indexes_.end() ? nullptr : found->second.get();
}

void Leaderboards::Apply(const std::vector<StatisticRecord>& records) {
    for (const StatisticRecord& record : records)
        if (LeaderboardIndex* index = Find(record.name)) index->Upsert(record.account, record.value, record.sequence);
}

}  // namespace vantor::backend
