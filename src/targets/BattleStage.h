#pragma once
// One tier of the battle ladder: a name and its stages in order. Each stage needs a number
// of battle wins (its stars) to be passed; the lobby shows the stage the player's win count
// has reached (BattleStageManager).
#include <memory>
#include <string>
#include <vector>

#include "framework/Zarn_MultiLanguage.h"
#include "platform/core/Assets.h"

namespace vantor {

class BattleStage {
public:
    class Stage {
    public:
        Stage() = default;
        Stage(int stageID, int id, int starCount, std::string iconName)
            : m_stageID(stageID), m_id(id), m_starCount(starCount), iconName_(std::move(iconName)) {}

        int stageID() const { return m_stageID; }
        int id() const { return m_id; }
        // Wins needed to pass the stage; 0 (only the very last stage) means open-ended.
        int starCount() const { return m_starCount; }
        const std::shared_ptr<Sprite>& icon() const { return m_icon; }
        // Where the picture is loaded from ("UI/Stage/stage_01").
        const std::string& iconName() const { return iconName_; }
        void icon(std::shared_ptr<Sprite> sprite) { m_icon = std::move(sprite); }

    private:
        int m_stageID = 0;
        int m_id = 0;
        int m_starCount = 0;
        std::shared_ptr<Sprite> m_icon;
        std::string iconName_;
    };

    Zarn_MultiLanguage m_name;
    std::vector<Stage> m_stages;

    int stageCount() const { return static_cast<int>(m_stages.size()); }
    // The stage at `index`, or nullptr outside 0..stageCount-1.
    const Stage* GetStage(int index) const;
};

}  // namespace vantor
