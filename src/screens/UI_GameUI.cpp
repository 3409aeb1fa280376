/*
 * Runs the shooting HUD. Start subscribes to the controller's wind and score events and shows the
 * panels that fit the game mode; from then on Update polls the score and turn time, while the
 * events drive the wind arrow and the hit text. Awake registers the object as the shooter HUD and
 * the opponent-wait panel, and OnDestroy takes both back. Start leaves everything as it is when
 * there is no GameController.
 */
#include "screens/UI_GameUI.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_TweenRuntime.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/PauseScreenLink.h"
#include "screens/UI_GameUI_GameBoosterUI.h"
#include "screens/UI_WaitForOpponent.h"
#include "screens/widgets/GUI_Button.h"
#include "shooting/ShootingGameBooster.h"
#include "targets/GameLevel.h"

namespace vantor {

float UI_GameUI::ScoreBarValue(int gameScore, float maxScore, int threeStarScore) {
    // A maxScore of 0 means it was not set, and the three-star score takes over: 45 points of 90
    // fill half the bar. With neither the bar is empty. Scores beyond the divisor give more than
    // 1; nothing is clamped here.
    const float divisor = maxScore > 0 ? maxScore : static_cast<float>(threeStarScore);
    if (divisor <= 0) return 0;
    return static_cast<float>(gameScore) / divisor;
}

Vector3 UI_GameUI::StarMarkerPosition(float width, int starScore, float maxScore) {
    // Positions are measured from the bar's centre. On a bar 400 wide, 30 of 60 points gives 200 -
    // 200 = 0, the middle; with no full score the marker stands at the left end, -200.
    const float x = maxScore > 0 ? width * static_cast<float>(starScore) / maxScore : 0;
    return {x - width / 2, kStarMarkerHeight, 0};
}

void UI_GameUI::SetShown(const Handle<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void UI_GameUI::SetShown(const Handle<GUI_Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

void UI_GameUI::PlayTween(const Handle<GameObject>& go) {
    if (!go) return;
    if (auto* tween = go->GetComponent<Zarn_TweenRuntime>()) tween->Play();
}

void UI_GameUI::Awake() {
    SetInstance(this);
    ShooterHud::Register(this, this);
    OpponentWaitPanel::Register(this, this);
}

void UI_GameUI::OnDestroy() {
    ShooterHud::Unregister(this);
    OpponentWaitPanel::Unregister(this);
}

void UI_GameUI::PlaceWindUnderBattleBar() {
    // The battle bar takes the top of the screen where the wind panel of a level sits.
    auto* wind = windUI ? windUI->GetComponent<RectTransform>() : nullptr;
    auto* bar = battleUI ? battleUI->GetComponent<RectTransform>() : nullptr;
    if (!wind || !bar) return;
    // The pivot is the fraction of the height below the anchored point, so subtracting that part
    // gives the bottom edge. A bar at y -50 with pivot 1 and height 100 ends at -150.
    const float barBottom = bar->anchoredPosition().y - bar->pivot().y * bar->sizeDelta().y;
    const float windTop = barBottom - kWindGapUnderBar;
    // Goes from the wanted top edge back to the pivot: with pivot 0.5 and height 80 the panel sits
    // 40 below windTop. This compares anchored positions directly, so both rects need the same
    // vertical anchor reference and no scaling.
    wind->anchoredPosition({wind->anchoredPosition().x, windTop - (1 - wind->pivot().y) * wind->sizeDelta().y});
}

void UI_GameUI::PlaceStarMarkers(float fullScore) {
    const GameLevel* level = nullptr;
    if (Handle<GameController> gc = GameController::instance(); gc && gc->gamingData()) level = gc->gamingData()->gameLevel.get();
    const float w = scoreSlider ? scoreSlider->gameObject()->GetComponent<RectTransform>()->rect().width : 0;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Without a level there are no star scores to place by, so the markers stay where they
        // were.
        if (!stars[i] || !level) continue;
        stars[i]->transform()->localPosition(StarMarkerPosition(w, level->GetStarScore(static_cast<int>(i) + 1), fullScore));
    }
}

void UI_GameUI::Start() {
    auto gc = GameController::instance();
    if (!gc) return;
    // Subscriptions are tied to this object's handle, because the callbacks capture a bare pointer
    // to it.
    const Handle<Object> self(this);
    gc->onWindUpdate.Subscribe(self, [this](Vector3 d, float i) { OnWindUpdate(d, i); });
    gc->onGetScore.Subscribe(self, [this](int score) { OnScoreGet(score); });

    if (!gc->haveWind()) {
        SetShown(windUI, false);
    } else {
        if (const auto& wind = gc->gameWind()) spdlog::info("wind : {}", wind->intensity);
        SetShown(windUI, true);
        PlayTween(windUI);
    }

    // Hidden for every mode first; the end of Start shows it again for online and bot battles.
    SetShown(emojiButton, false);
    for (auto* b : {&pauseButton, &pauseButton2})
        if (*b) (*b)->SetNewListener([this](GameObject*) { pauseButton_OnClick(); });
    // One handler serves all three buttons and tells them apart by the booster component on the
    // object clicked.
    for (auto* b : {&clearWindButton, &maxZoomButton, &scoreBounsButton})
        if (*b) (*b)->SetNewListener([this](GameObject* go) { GameBooster_OnClick(go); });

    const GamingData* data = gc->gamingData();
    const GameLevel* level = data ? data->gameLevel.get() : nullptr;
    switch (gc->gameMode()) {
        case ShootingGameMode::Battle:
        // Both battle modes share one layout, without the level panel or boosters, and only here
        // does the wind panel have to move.
        case ShootingGameMode::OnlineBattle:
            SetShown(gameLevelUI, false);
            SetShown(bulletUI, false);
            SetShown(timeRaceUI, false);
            SetShown(battleUI, true);
            SetShown(clearWindButton, false);
            SetShown(maxZoomButton, false);
            SetShown(scoreBounsButton, false);
            PlaceWindUnderBattleBar();
            break;
        case ShootingGameMode::TimeGame: {
            // The bar of a timed level runs to its 3-star score too, so its markers stand where
            // a bullet level's do (maxScore stays 0: the bar's divisor falls back to that score).
            const float threeStars = level ? static_cast<float>(level->GetStarScore(3)) : 0;
            PlaceStarMarkers(threeStars);
            SetShown(gameLevelUI, true);
            SetShown(timeRaceUI, true);
            SetShown(bulletUI, false);
            SetShown(battleUI, false);
            break;
        }
        case ShootingGameMode::Bullet: {
            // Update divides by this value, and the markers use the same one, so the bar reaches
            // the third marker exactly at the three-star score.
            maxScore = level ? static_cast<float>(level->GetStarScore(3)) : 0;
            PlaceStarMarkers(maxScore);
            SetShown(gameLevelUI, true);
            SetShown(bulletUI, true);
            SetShown(timeRaceUI, false);
            SetShown(battleUI, false);
            // Shown with the first wind.
            SetShown(clearWindButton, false);
            break;
        }
    }
    SetShown(pauseButton, true);
    SetShown(pauseButton2, true);

    SetShown(scoreHUDUI, false);
    if (GameController::IsonlinebotBattle || gc->gameMode() == ShootingGameMode::OnlineBattle)
        SetShown(emojiButton, true);
}

void UI_GameUI::Update() {
    auto gc = GameController::instance();
    const GamingData* data = gc ? gc->gamingData() : nullptr;
    if (!data) return;
    const int threeStars = data->gameLevel ? data->gameLevel->GetStarScore(3) : 0;
    if (scoreText) scoreText->text(std::to_string(data->gameScore) + "/" + std::to_string(threeStars));
    // In a timed level maxScore is still 0, so the bar relies on the three-star score passed here.
    if (scoreSlider) scoreSlider->value(ScoreBarValue(data->gameScore, maxScore, threeStars));
    if (!_remaintime) return;
    if (gc->gameMode() == ShootingGameMode::OnlineBattle) {
        const float left = OnlineMatch::current() ? OnlineMatch::current()->remainingSecondsInTurn() : 0;
        // A turn that has run over shows zero rather than a negative time; without a current match
        // it is zero too.
        _remaintime->text(NumberFormat::Fixed(std::max(0.0f, left), 0, 2));
    } else if (!GameController::IsonlinebotBattle) {
        // Modes without a turn clock hide the text together with its parent. In a bot battle this
        // method leaves both alone.
        if (Transform* parent = _remaintime->transform()->parent()) parent->gameObject()->SetActive(false);
    }
}

void UI_GameUI::pauseButton_OnClick() {
    // The test keeps a second tap from showing a pause screen that is already open.
    if (PauseScreenLink* pause = PauseScreenLink::current(); pause && !pause->isShowing()) pause->Show();
}

void UI_GameUI::GameBooster_OnClick(GameObject* go) {
    if (!go) return;
    auto* boosterUI = go->GetComponent<UI_GameUI_GameBoosterUI>();
    if (!boosterUI) return;
    // UseBooster comes first because it does the work; the wind panel goes only when it succeeded
    // and the booster clears wind. The next wind update shows the panel again.
    if (boosterUI->UseBooster() && boosterUI->booster && boosterUI->booster->type == BoosterType::ClearWind)
        SetShown(windUI, false);
}

void UI_GameUI::OnWindUpdate(Vector3 direction, float intensity) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    float a = 0;
    // The angle between the wind and straight up. Rounding can push the ratio just past 1, where
    // acos gives no number, hence the clamp; a zero vector skips this and leaves the arrow
    // upright.
    if (length > 0) a = std::acos(std::clamp(direction.y / length, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    // Positive z rotation turns counter-clockwise, so wind to the right needs the negative angle:
    // direction (1, 1, 0) gives 45 degrees and an arrow at -45.
    if (arrowIcon) arrowIcon->localEulerAngles({0, 0, direction.x > 0 ? -a : a});
    if (windText) windText->text("Wind:" + NumberFormat::Fixed(intensity, 2));
    SetShown(windUI, true);
    PlayTween(windUI);
    auto gc = GameController::instance();
    // Start hid this button in a bullet level; the first wind there brings it out, while the other
    // modes leave it alone.
    if (gc && gc->gameMode() == ShootingGameMode::Bullet) SetShown(clearWindButton, true);
}

void UI_GameUI::OnScoreGet(int score) {
    std::shared_ptr<AudioClip> sound;
    // A turn that ran out also arrives as a score below 1. The online match tells the two apart
    // for the text, but both play the miss sound.
    if (score < 1) {
        const OnlineMatch* online = OnlineMatch::current();
        if (hitScoreText) hitScoreText->text(online && online->turnTimedOut() ? "TIME OUT" : "MISS");
        sound = _miss;
    } else {
        if (hitScoreText) hitScoreText->text(std::to_string(score));
        // A score equal to kAwesomeFrom already gets the awesome sound.
        sound = score < kAwesomeFrom ? _wow : _awesome;
    }
    if (sound) Zarn_AudioManager::inter()->Play(sound, false, false);
    SetShown(scoreHUDUI, true);
    PlayTween(scoreHUDUI);
}

void UI_GameUI::HideButton() { SetShown(pauseButton, false); }
void UI_GameUI::ShowButton() { SetShown(pauseButton, true); }

void UI_GameUI::ShowWaitNotice(std::string_view text) {
    GameObject* panel = WaitforopponentUI.get();
    if (!panel) return;
    // Shown before the text is written: showing restarts the panel's home-button clock.
    if (!panel->activeSelf()) panel->SetActive(true);
    // The text is written even when the panel was already open, so a new notice replaces the old
    // one.
    if (auto* wait = panel->GetComponent<UI_WaitForOpponent>()) wait->updatetext(std::string(text));
}

void UI_GameUI::HideWaitNotice() { SetShown(WaitforopponentUI, false); }

bool UI_GameUI::waitPanelShowing() const { return WaitforopponentUI && WaitforopponentUI->activeSelf(); }

void UI_GameUI::ShowScoreButton() {
    // Despite the name, this shows nothing: it greys the score booster's button.
    if (!scoreBounsButton) return;
    if (auto* boosterUI = scoreBounsButton->gameObject()->GetComponent<UI_GameUI_GameBoosterUI>())
        boosterUI->SetGrayShader();
}

}  // namespace vantor
