#pragma once
// The level-complete screen: the score against the three-star score, the stars earned, the
// coins, and next / restart / menu for a single-player level; for a finished battle the
// same screen shows its battle panel (against the computer or online, or two players on
// one device) instead.
//
// Build it with its object inactive, fill the fields, then activate it: waking up wires the
// buttons and hides the screen until Show(). Thread: main thread only.
#include <array>
#include <memory>
#include <string>

#include "framework/Zarn_AudioSetting.h"
#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameLevel;
class GUI_Button;
class Image;
class RectTransform;
class Text;
class UI_Game_BattleCompleteUI;

class UI_LevelCompleteUI final : public Zarn_ComponentSingletonObject<UI_LevelCompleteUI> {
public:
    // Plain preference keys of the rating prompt.
    static constexpr const char* kRateDisplayKey = "rate_display";  // completions left before it shows
    static constexpr int kRateDisplayMissing = 3;
    static constexpr const char* kRateKey = "rate";  // 1 or 2 once answered
    static constexpr const char* kMenuScene = "Level";
    static constexpr const char* kDefaultMatchScene = "Scene01";
    static constexpr int kRematchChoices = 5;
    // The stars pop one after another, this far apart.
    static constexpr float kStarInterval = 0.3f;
    static constexpr float kCoinCountSeconds = 1.0f;

    Handle<Text> scoreText;
    Handle<Text> TotalgoldText;
    Handle<Image> starLevelImage;
    // Sprites for 1, 2 and 3 stars shown in starLevelImage; empty entries leave it alone.
    std::array<std::shared_ptr<Sprite>, 3> starLevelIcon{};
    // The row of three stars that pop in one by one, lit with starOn up to the stars earned.
    std::array<Handle<Image>, 3> stars{};
    std::shared_ptr<Sprite> starOn;
    std::shared_ptr<Sprite> starOff;
    Handle<GUI_Button> mainButton;
    Handle<GUI_Button> restartButton;
    Handle<GUI_Button> nextButton;
    Handle<GUI_Button> main_menu;
    Handle<GameObject> gameLevelUI;
    Handle<GameObject> battleUI;
    Handle<GameObject> twoplayerUI;
    // The battle result components on battleUI and twoplayerUI.
    Handle<UI_Game_BattleCompleteUI> battleResult;
    Handle<UI_Game_BattleCompleteUI> twoplayerResult;
    // A two-player rematch draws its level and its range from these.
    std::array<std::shared_ptr<GameLevel>, kRematchChoices> gamelevels{};
    std::array<std::string, kRematchChoices> levels{};
    Zarn_AudioSetting completeAudio;
    // The panel that pops in, and where the coins fly from and to.
    Handle<RectTransform> panel;
    Handle<RectTransform> coinFlyFrom;
    Handle<RectTransform> coinFlyTo;
    std::shared_ptr<Sprite> coinSprite;

    void Awake() override;
    void Show() override;

    void mainButton_OnClick();
    void restartButton_OnClick();
    void nextButton_OnClick();
    void ShowAds();

    // How many stars of the row are lit now.
    int litStars() const;

private:
    void ShowSinglePlayer();
    void ShowBattle();
    void RatePrompt(int totalLvlComplete);
    Routine PopStars(int count);
    Routine CountCoins(int from, int to);
    Routine FlyCoin(float delay);
    // Whether the next button can start a level: there is one and it is open.
    static bool CanPlay(const std::shared_ptr<GameLevel>& level);
};

}  // namespace vantor
