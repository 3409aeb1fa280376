#pragma once
// The battle panel of the level-complete screen: both contestants with their round
// trophies, the rounds won ("2:1"), the verdict, and the coin reward counting up. One sits
// on the panel for battles against the computer or online, one on the two-player panel.
//
// Coins are added to the profile at once; the count-up is only the display.
// Thread: main thread only.
#include <array>
#include <functional>
#include <memory>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "match/ShootingGameMode.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class Image;
class RectTransform;
class Text;

class UI_Game_BattleCompleteUI final : public Zarn_ComponentSingletonObject<UI_Game_BattleCompleteUI> {
public:
    // One contestant's side of the panel.
    struct PlayerPanel {
        Handle<RectTransform> root;
        Handle<Text> name;
        Handle<Image> icon;
        std::array<Handle<Image>, 3> trophies{};
    };
    enum class Outcome { Win, Draw, Loss };
    static constexpr float kCountSeconds = 1.0f;
    static constexpr float kAdvertDelay = 1.5f;

    PlayerPanel mPlayerUI;
    PlayerPanel oPlayerUI;
    Handle<GameObject> win_animation;
    Handle<Text> titleText;
    Handle<Text> scoreText;
    Handle<Text> BonusText;
    Handle<Text> DisconnectText;
    Handle<RectTransform> flash;
    Handle<RectTransform> winUI;
    // A round trophy lit or not.
    std::shared_ptr<Sprite> trophyOn;
    std::shared_ptr<Sprite> trophyOff;
    // The picture of avatar number i of the catalogue (the local player's is the profile's).
    std::function<std::shared_ptr<Sprite>(int)> avatarIcon;

    // The coins a battle pays the local player: none in a two-player battle or for a loss.
    static int Reward(ShootingGameMode mode, bool botBattle, bool twoPlayer, Outcome outcome);

    void Show() override;
    Routine CountTo(int target);
    Routine ShowAds();

    // The rounds each side won in the last Show(), and the verdict.
    int roundsWonByMe() const { return wm_; }
    int roundsWonByOther() const { return wo_; }

private:
    void PlaceHighlight(const PlayerPanel& over);
    int wm_ = 0;
    int wo_ = 0;
};

}  // namespace vantor
