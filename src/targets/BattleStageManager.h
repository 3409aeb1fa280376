#pragma once
// The battle ladder the lobby shows: the tiers in order, and which stage a win count has
// reached. The lobby's builder fills m_battleStages from the designers' Data/stages.json
// (StageCatalog) with the pictures loaded. Thread: main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "targets/BattleStage.h"

namespace vantor {

class BattleStageManager final : public Component {
public:
    std::vector<BattleStage> m_battleStages;

    // The stage `winCount` wins have reached, with the wins counted inside it in
    // `startCount`; the last stage takes every count beyond the ladder. nullptr (and
    // `startCount` left alone) when there is no stage to show.
    const BattleStage::Stage* GetStage(int winCount, int& startCount) const;
    // The same walk over any ladder.
    static const BattleStage::Stage* GetStage(const std::vector<BattleStage>& tiers, int winCount, int& startCount);
};

}  // namespace vantor
