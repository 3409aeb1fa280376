#pragma once
// The main match HUD: score bar with its star markers, bullets or time left, the wind, the
// pop-up of every shot's points, the pause, booster and emoji buttons and the
// wait-for-opponent panel, whose notice the game controller shows (OpponentWaitPanel). It reads the game controller's records and follows its events; it changes the
// match only through the booster flags and the pause screen. Thread: main thread only.
#include <memory>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "match/OpponentWaitPanel.h"
#include "platform/core/Math.h"
#include "shooting/ShooterHud.h"

namespace vantor {

class GameObject;
class GUI_Button;
class Slider;
class Text;
class Transform;
class Zarn_TweenRuntime;

class UI_GameUI final : public Zarn_ComponentSingletonObject<UI_GameUI>, public ShooterHud, public OpponentWaitPanel {
public:
    // Points from which a hit is praised with the second sound.
    static constexpr int kAwesomeFrom = 6;
    static constexpr float kStarMarkerHeight = 40;

    Handle<GameObject> windUI, gameLevelUI, bulletUI, timeRaceUI, battleUI, scoreHUDUI;
    Handle<GameObject> WaitforopponentUI, UI_RatePanel;
    Handle<Transform> arrowIcon;
    Handle<Text> windText, scoreText, hitScoreText;
    Handle<Slider> scoreSlider;
    std::vector<Handle<Zarn_TweenRuntime>> stars;
    Handle<GUI_Button> pauseButton, pauseButton2, clearWindButton, maxZoomButton, scoreBounsButton, emojiButton;
    std::shared_ptr<AudioClip> _miss, _wow, _awesome;
    Handle<Text> _remaintime;
    float maxScore = 0;

    // The score bar's fill: the score over the level's maximum, or over its 3-star score
    // where no maximum is set (time mode, battles); 0 when neither is above 0.
    static float ScoreBarValue(int gameScore, float maxScore, int threeStarScore);
    // Where star marker `star` (1..3) sits on a bar `width` wide, relative to its centre.
    static Vector3 StarMarkerPosition(float width, int starScore, float maxScore);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void pauseButton_OnClick();
    void GameBooster_OnClick(GameObject* go);
    void OnWindUpdate(Vector3 direction, float intensity);
    void OnScoreGet(int score);
    void HideButton();
    void ShowButton();

    // ShooterHud
    bool waitPanelShowing() const override;
    void ShowScoreButton() override;
    // OpponentWaitPanel: WaitforopponentUI with its notice.
    void ShowWaitNotice(std::string_view text) override;
    void HideWaitNotice() override;

private:
    // The star markers along the score bar, for a bar that runs to `fullScore`.
    void PlaceStarMarkers(float fullScore);
    // Battles: the wind panel goes under the battle bar, this far below it (canvas units).
    static constexpr float kWindGapUnderBar = 24;
    void PlaceWindUnderBattleBar();
    static void SetShown(const Handle<GameObject>& go, bool shown);
    static void SetShown(const Handle<GUI_Button>& button, bool shown);
    static void PlayTween(const Handle<GameObject>& go);
};

}  // namespace vantor
