/*
 * Finds the stage for a win count by walking all tiers as one ladder and summing star counts.
 */
#include "targets/BattleStageManager.h"

namespace vantor {

const BattleStage::Stage* BattleStageManager::GetStage(int winCount, int& startCount) const {
    return GetStage(m_battleStages, winCount, startCount);
}

const BattleStage::Stage* BattleStageManager::GetStage(const std::vector<BattleStage>& tiers, int winCount,
                                                       int& startCount) {
    int sum = 0;
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        const BattleStage& tier = tiers[t];
        for (std::size_t s = 0; s < tier.m_stages.size(); ++s) {
            const BattleStage::Stage& stage = tier.m_stages[s];
            const bool lastOfAll = t + 1 == tiers.size() && s + 1 == tier.m_stages.size();
            // A stage covers the wins from `sum` up to, but not including, `sum` plus its star
            // count. With counts 3 and 5, 4 wins pass the first stage and match 3..7, giving
            // startCount 1.
            if ((sum <= winCount && winCount < sum + stage.starCount()) || lastOfAll) {
                startCount = winCount - sum;
                return &stage;
            }
            sum += stage.starCount();
        }
    }
    // No stages, or an empty last tier with the count beyond the ladder.
    return nullptr;
}

}  // namespace vantor
