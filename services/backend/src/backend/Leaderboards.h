#pragma once
// One ranking per configured statistic. Only configured names are accepted, so a client
// cannot make the server grow an index per made-up name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/LeaderboardIndex.h"

namespace vantor::backend {

class Leaderboards {
public:
    explicit Leaderboards(const std::vector<std::string>& statistics);
    // Fills every index from storage; called once before the server listens.
    Status Rebuild(Storage& storage);
    // nullptr for a statistic that is not configured.
    LeaderboardIndex* Find(const std::string& statistic);
    // Applies committed records; the writer thread calls it before replying.
    void Apply(const std::vector<StatisticRecord>& records);
    const std::map<std::string, std::unique_ptr<LeaderboardIndex>>& All() const { return indexes_; }

private:
    std::map<std::string, std::unique_ptr<LeaderboardIndex>> indexes_;
};

}  // namespace vantor::backend
