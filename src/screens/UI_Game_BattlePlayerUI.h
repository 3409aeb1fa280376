#pragma once
// One contestant's side of the battle bar: avatar, name, score, a trophy per round and a
// mark per shot (green hit, red miss). Indices beyond the rows are ignored.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Image;
class Text;

class UI_Game_BattlePlayerUI : public Component {
public:
    static constexpr Color kTrophyWon{1, 0.78f, 0.23f, 1};
    static constexpr Color kHit{0.35f, 0.77f, 0.23f, 1};
    static constexpr Color kMiss{0.95f, 0.33f, 0.29f, 1};

    Handle<Image> playerIcon;
    std::vector<Handle<Image>> trophys;
    Handle<Text> playerNameText, scoreText;
    std::vector<Handle<Image>> bullets;

    void SetRoundWin(int round);
    void SetBulletWin(int round, bool iswin);
};

}  // namespace vantor
