/*
 * Fills the level-complete screen from the finished match and decides where its buttons lead.
 * Show() writes the score and coin total, then hands over to ShowSinglePlayer or ShowBattle by
 * game mode; both read GameController and switch the same buttons on or off, so each sets the ones
 * it depends on. The star, coin and counting effects are coroutines running side by side, timed by
 * the constants below and in the header. The click handlers put their choices into
 * GameController's static fields before moving on, because the next match starts from those.
 */
#include "screens/UI_LevelCompleteUI.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>

#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "match/GamingData.h"
#include "platform/core/Core.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/LeaderboardLink.h"
#include "screens/LevelInfoLink.h"
#include "screens/RatePanelLink.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/widgets/GUI_Button.h"
#include "targets/GameLevel.h"

namespace vantor {

namespace {

// Both overloads skip an empty handle, so a screen built without some part still works.
void SetShown(const Handle<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}
void SetShown(const Handle<GUI_Button>& b, bool shown) {
    if (GUI_Button* button = b.get()) button->gameObject()->SetActive(shown);
}

constexpr int kFlyingCoins = 6;
constexpr float kCoinFlySeconds = 0.5f;
constexpr float kCoinSpacing = 0.08f;

}  // namespace

// Asked twice, to colour the next button and again on its click. A null level counts as not
// playable.
bool UI_LevelCompleteUI::CanPlay(const std::shared_ptr<GameLevel>& level) {
    if (!level) return false;
    // The unlock the match just stored reaches the level's flags only when they are read again.
    level->LoadData();
    return level->isUnlock();
}

void UI_LevelCompleteUI::Awake() {
    Zarn_ComponentSingletonObject<UI_LevelCompleteUI>::Awake();
    // Both menu buttons get the same action, since ShowSinglePlayer and ShowBattle leave just one
    // of them visible.
    for (const Handle<GUI_Button>* b : {&mainButton, &main_menu})
        if (GUI_Button* button = b->get()) button->SetNewListener([this](GameObject*) { mainButton_OnClick(); });
    if (GUI_Button* b = restartButton.get()) b->SetNewListener([this](GameObject*) { restartButton_OnClick(); });
    if (GUI_Button* b = nextButton.get()) b->SetNewListener([this](GameObject*) { nextButton_OnClick(); });
    gameObject()->SetActive(false);
}

// Counts by comparing sprites, so the result climbs while PopStars is still running and is 0 when
// starOn is not set.
int UI_LevelCompleteUI::litStars() const {
    int lit = 0;
    for (const auto& s : stars)
        if (const Image* image = s.get(); image && starOn && image->sprite() == starOn) ++lit;
    return lit;
}

void UI_LevelCompleteUI::Show() {
    gameObject()->SetActive(true);
    // Effects left from an earlier opening would otherwise go on writing to the stars and the coin
    // label during this one.
    StopAllCoroutines();
    const auto controller = GameController::instance();
    const GamingData* data = controller ? controller->gamingData() : nullptr;
    PlayerDataManager& profile = PlayerDataManager::inter();
    const int score = data ? data->gameScore : 0;
    // Without match data or a level the three-star score reads 0, so the text still has both
    // halves, as in "0/0".
    const int threeStars = data && data->gameLevel ? data->gameLevel->GetStarScore(3) : 0;
    if (Text* t = scoreText.get()) t->text(std::to_string(score) + "/" + std::to_string(threeStars));
    if (Text* t = TotalgoldText.get()) t->text(std::to_string(profile.gold()));

    if (RectTransform* p = panel.get()) {
        // The scale is reset first so that a punch cut short earlier cannot leave the panel at an
        // odd size.
        p->transform()->localScale({1, 1, 1});
        TweenOps::PunchScale(p->transform(), {0.08f, 0.08f, 0}, 0.25f, 4);
    }

    // With no controller the screen falls back to the single-player layout, whose steps each cope
    // with missing data.
    const bool singlePlayer = !controller || IsSinglePlayer(controller->gameMode());
    if (singlePlayer)
        ShowSinglePlayer();
    else
        ShowBattle();
    if (Zarn_AudioManager* audio = Zarn_AudioManager::inter()) audio->Play(completeAudio);
}

void UI_LevelCompleteUI::ShowSinglePlayer() {
    const auto controller = GameController::instance();
    const GamingData* data = controller ? controller->gamingData() : nullptr;
    PlayerDataManager& profile = PlayerDataManager::inter();
    SetShown(gameLevelUI, true);
    SetShown(battleUI, false);
    SetShown(twoplayerUI, false);
    SetShown(mainButton, true);
    SetShown(restartButton, true);
    SetShown(nextButton, true);
    SetShown(main_menu, false);

    // The clamp keeps the array indexes below in range: 5 becomes 3 and picks icon 2, while 0
    // skips the icon and leaves the image as it is.
    const int starLevel = data ? std::clamp(data->starLevel, 0, 3) : 0;
    if (starLevel >= 1)
        if (Image* image = starLevelImage.get())
            if (const auto& s = starLevelIcon[static_cast<std::size_t>(starLevel - 1)]) image->sprite(s);
    // The whole row goes dark before PopStars lights the earned ones, so stars from an earlier
    // result do not linger.
    for (const auto& s : stars)
        if (Image* image = s.get(); image && starOff) image->sprite(starOff);
    StartCoroutine(PopStars(starLevel));

    // The next level is offered only when it can be played; its unlock was settled with the
    // result.
    const std::shared_ptr<GameLevel> level = data ? data->gameLevel : nullptr;
    // This changes only the look; nextButton_OnClick makes its own check before it starts
    // anything.
    if (GUI_Button* next = nextButton.get()) {
        if (CanPlay(level ? level->GetNextLevel() : nullptr))
            next->CancelGrayShader();
        else
            next->SetGrayShader();
    }

    // The profile's gold is taken to include the bonus already, so the count starts below it: with
    // 500 gold and a bonus of 60 it runs from 440 to 500.
    const int bonus = data ? data->bounsGold : 0;
    if (bonus > 0) {
        StartCoroutine(CountCoins(profile.gold() - bonus, profile.gold()));
        for (int i = 0; i < kFlyingCoins; ++i) StartCoroutine(FlyCoin(static_cast<float>(i) * kCoinSpacing));
    }

    // The position in the group is stored plus one, so id 0 counts as 1. The prompt uses the value
    // read back from the profile, not the one passed in.
    if (level) {
        profile.TotalLvlComplete(level->levelInGroupID() + 1);
        RatePrompt(profile.TotalLvlComplete());
    }
    if (LeaderboardLink* board = LeaderboardLink::current()) board->UpdateScore(data ? data->gameScore : 0);
}

void UI_LevelCompleteUI::RatePrompt(int totalLvlComplete) {
    // The first level of a group never asks.
    if (totalLvlComplete < 2) return;
    PreferenceStore& prefs = engine().prefs();
    const int left = prefs.GetInt(kRateDisplayKey, kRateDisplayMissing);
    const int answered = prefs.GetInt(kRateKey, 0);
    // With no stored value the count runs 3, 2, 1 over three completions, and the fourth finds 0
    // and asks. Asking writes nothing here, so a 0 stays until something else changes it. Once
    // answered is 1 or 2 this branch is always taken and the count goes on below zero.
    if (left > 0 || answered == 1 || answered == 2) {
        prefs.SetInt(kRateDisplayKey, left - 1);
        return;
    }
    spdlog::info("Show Rate");
    if (RatePanelLink* rate = RatePanelLink::current()) rate->ShowRatePanel();
}

void UI_LevelCompleteUI::ShowBattle() {
    SetShown(gameLevelUI, false);
    // Only the two-player layout keeps this button; the other branch hides it again and shows
    // main_menu in its place.
    SetShown(mainButton, true);
    SetShown(nextButton, false);
    if (GameController::Is2playerBattle) {
        SetShown(battleUI, false);
        SetShown(twoplayerUI, true);
        SetShown(restartButton, true);
        // Rematch and menu share the bottom row on this panel.
        if (GUI_Button* b = restartButton.get())
            if (auto* rt = b->GetComponent<RectTransform>()) {
                // Only x and the size change; y stays as laid out, which keeps both buttons on
                // their row.
                rt->anchoredPosition({180, rt->anchoredPosition().y});
                rt->sizeDelta({350, 140});
            }
        if (GUI_Button* b = mainButton.get())
            if (auto* rt = b->GetComponent<RectTransform>()) rt->anchoredPosition({-150, rt->anchoredPosition().y});
        SetShown(main_menu, false);
        if (UI_Game_BattleCompleteUI* r = twoplayerResult.get()) r->Show();
    } else {
        SetShown(battleUI, true);
        SetShown(twoplayerUI, false);
        SetShown(restartButton, false);
        SetShown(mainButton, false);
        SetShown(main_menu, true);
        // The panel is already active when its result component is told to show; the two-player
        // branch keeps the same order.
        if (UI_Game_BattleCompleteUI* r = battleResult.get()) r->Show();
    }
}

// The count must not exceed the three stars; the caller's clamp sees to that. Stars light at about
// 0.3, 0.6 and 0.9 s.
Routine UI_LevelCompleteUI::PopStars(int count) {
    for (int i = 0; i < count; ++i) {
        co_await WaitForSeconds{kStarInterval};
        Image* image = stars[static_cast<std::size_t>(i)].get();
        // The wait has already passed, so a missing image leaves a gap in the rhythm and the later
        // stars keep their times.
        if (!image) continue;
        if (starOn) image->sprite(starOn);
        image->transform()->localScale({1, 1, 1});
        TweenOps::PunchScale(image->transform(), {0.45f, 0.45f, 0}, 0.3f, 3, 0.5f);
        Zarn_AudioManager::inter()->Play("star_pop");
    }
}

Routine UI_LevelCompleteUI::CountCoins(int from, int to) {
    // Starts once the coins are on their way.
    co_await WaitForSeconds{kCoinFlySeconds};
    const float start = engine().time().time();
    for (;;) {
        // Progress comes from elapsed time, not from frames, so the count lasts one second at any
        // frame rate. From 440 to 500, t = 0.5 shows 470.
        const float t = (engine().time().time() - start) / kCoinCountSeconds;
        Text* label = TotalgoldText.get();
        if (t >= 1) {
            // The last step writes the exact total, free of the rounding down in the steps before
            // it.
            if (label) label->text(std::to_string(to));
            co_return;
        }
        if (label) label->text(std::to_string(from + static_cast<int>(static_cast<float>(to - from) * t)));
        co_await WaitForFrame{};
    }
}

Routine UI_LevelCompleteUI::FlyCoin(float delay) {
    co_await WaitForSeconds{delay};
    RectTransform* from = coinFlyFrom.get();
    RectTransform* to = coinFlyTo.get();
    // Checked after the delay, because the end points may have gone while this coin was waiting.
    if (!from || !to || !coinSprite) co_return;
    GameObject* coin = engine().world().CreateGameObject("FlyingCoin", transform());
    auto* rt = coin->AddComponent<RectTransform>();
    rt->sizeDelta({72, 72});
    auto* image = coin->AddComponent<Image>();
    image->sprite(coinSprite);
    // A coin passing over a button must not catch the tap meant for it.
    image->raycastTarget(false);
    // The raw coin pointer may dangle after a wait, so each frame asks this handle before touching
    // it.
    const Handle<GameObject> alive(coin);
    const float start = engine().time().time();
    for (;;) {
        if (!alive || !coinFlyFrom || !coinFlyTo) co_return;
        // Capped at 1 so a late frame lands on the target: 0.55 s would give 1.1, and the arc
        // below would turn negative.
        const float t = std::min(1.0f, (engine().time().time() - start) / kCoinFlySeconds);
        // Ease out, arcing upwards on the way.
        const float e = 1 - (1 - t) * (1 - t);
        // Both ends are read anew each frame, so the coin follows a panel that is still moving. At
        // t = 0.5 it has covered 0.75 of the way, and the arc is at its peak of 120 units times
        // the scale.
        Vector3 p = glm::mix(coinFlyFrom->transform()->position(), coinFlyTo->transform()->position(), e);
        p.y += 4.0f * t * (1 - t) * 120.0f * coin->transform()->lossyScale().y;
        coin->transform()->position(p);
        if (t >= 1) break;
        co_await WaitForFrame{};
    }
    Zarn_AudioManager::inter()->Play("coin");
    if (RectTransform* target = coinFlyTo.get()) TweenOps::PunchScale(target->transform(), {0.2f, 0.2f, 0}, 0.2f, 2);
    engine().world().Destroy(coin);
}

void UI_LevelCompleteUI::ShowAds() {
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
}

// The lose screen's menu button calls this too, and its restart button calls the next handler, so
// a change here affects both screens.
void UI_LevelCompleteUI::mainButton_OnClick() {
    ShowAds();
    engine().scenes().LoadScene(kMenuScene);
}

void UI_LevelCompleteUI::restartButton_OnClick() {
    ShowAds();
    const auto controller = GameController::instance();
    const bool battle = controller && controller->gameMode() == ShootingGameMode::Battle;
    if (battle && GameController::Is2playerBattle) {
        // A fresh two-player battle, set up the way the lobby sets one up.
        Random& random = engine().random();
        // Level, avatar and scene are drawn separately, so a rematch can mix any of them. All are
        // set before the scene loads.
        GameController::selectedLevel = gamelevels[static_cast<std::size_t>(random.Range(0, kRematchChoices))];
        auto first = std::make_shared<ShootingPlayer>();
        first->playerName = "PLAYER-1";
        auto second = std::make_shared<ShootingPlayer>();
        second->playerName = "PLAYER-2";
        const int avatar = random.Range(0, kRematchChoices);
        if (auto* battleUi = twoplayerResult.get(); battleUi && battleUi->avatarIcon)
            second->playerIcon = battleUi->avatarIcon(avatar);
        GameController::mPlayer = std::move(first);
        GameController::oPlayer = std::move(second);
        GameController::Is2playerBattle = true;
        GameController::IsonlinebotBattle = false;
        const std::string& scene = levels[static_cast<std::size_t>(random.Range(0, kRematchChoices))];
        engine().scenes().LoadScene(scene.empty() ? std::string(kDefaultMatchScene) : scene);
        return;
    }
    // Every other mode reloads the level's own scene and leaves selectedLevel as it was; an empty
    // name falls back to the default scene.
    const GamingData* data = controller ? controller->gamingData() : nullptr;
    const std::string scene = data && data->gameLevel ? data->gameLevel->loadSceneName() : std::string();
    engine().scenes().LoadScene(scene.empty() ? std::string(kDefaultMatchScene) : scene);
}

void UI_LevelCompleteUI::nextButton_OnClick() {
    ShowAds();
    const auto controller = GameController::instance();
    const GamingData* data = controller ? controller->gamingData() : nullptr;
    std::shared_ptr<GameLevel> next = data && data->gameLevel ? data->gameLevel->GetNextLevel() : nullptr;
    // Repeats the check made when the screen opened, as the button may be grey yet still
    // clickable.
    if (!CanPlay(next)) {
        if (GUI_Button* b = nextButton.get()) {
            b->interactable(false);
            b->SetGrayShader();
        }
        return;
    }
    GameController::selectedLevel = next;
    // A single-player level: no battle flag may survive from an earlier match.
    GameController::Is2playerBattle = false;
    GameController::IsonlinebotBattle = false;
    // No scene is loaded here; the chosen level is passed on to the level info screen.
    if (LevelInfoLink* info = LevelInfoLink::current()) info->ShowLevelInfo(next);
}

}  // namespace vantor
