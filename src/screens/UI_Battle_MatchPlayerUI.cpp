/*
 * Shows the search for an opponent and handles the online stake. Opening the screen resets it;
 * until Matched is called, Update runs the clock, shuffles the opponent's picture and eventually
 * offers the cancel button. ShowAnim takes the stake and starts the counting numbers, while
 * cancelling or a disconnect gives it back through Refund. The moneyCut flag and stakeTaken tie
 * these together, so one search is charged and refunded at most once.
 */
#include "screens/UI_Battle_MatchPlayerUI.h"

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_Tools.h"
#include "match/ShootingPlayer.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AvatarManager.h"
#include "screens/UI_TipsUI.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

constexpr int kMenuBuildIndex = 1;

// Sets picture and tint as a pair; if either argument is null, the image keeps its previous look.
void ShowAvatar(Image* image, const AvatarData* avatar) {
    if (!image || !avatar) return;
    image->sprite(avatar->icon);
    image->color(avatar->value);
}

}  // namespace

// Returns the object holding a stake text, so the number and whatever sits beside it are shown or
// hidden together. Null when the text is missing or has no parent.
GameObject* UI_Battle_MatchPlayerUI::Group(const Handle<Text>& text) {
    const Text* t = text.get();
    if (!t) return nullptr;
    Transform* parent = t->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

void UI_Battle_MatchPlayerUI::OnEnable() {
    ismatched = false;
    // The search clock and the delay before the cancel button both count from here.
    statusChangeTiemNote = engine().time().time();
    if (GUI_Button* cancel = cancelbtn.get()) cancel->gameObject()->SetActive(false);
    moneyCut = false;
    stakeTaken = 0;
    loadingStarted_ = false;
    // A screen opened again after a disconnect searches afresh.
    if (Text* t = _matchingtxt.get()) t->text(kSearchingText);
    SetMatchTime(0);
}

void UI_Battle_MatchPlayerUI::Start() {
    if (GameObject* searching = matchingUI.get()) searching->SetActive(false);
    if (GUI_Button* cancel = cancelbtn.get()) cancel->SetNewListener([this](GameObject* go) { GameCancel_OnClick(go); });
}

void UI_Battle_MatchPlayerUI::Update() {
    if (ismatched) return;
    if (engine().random().Range(0, 5) == 2) {
        // Also brings the searching marker back if Start has hidden it since the screen opened.
        Matching();
        RandomOplayer();
    }
    const float searched = engine().time().time() - statusChangeTiemNote;
    // The cast drops the fraction: 3.9 seconds searched shows as 3.
    SetMatchTime(static_cast<int>(searched));
    if (searched > kCancelAfterSeconds)
        if (GUI_Button* cancel = cancelbtn.get()) cancel->gameObject()->SetActive(true);
}

void UI_Battle_MatchPlayerUI::Matching() {
    if (GameObject* searching = matchingUI.get()) searching->SetActive(true);
}

// The name and avatar come from the player's profile, not from the argument. Both stake groups are
// switched on again because an earlier HideCoin may have hidden them.
void UI_Battle_MatchPlayerUI::SetMPlayerData(const ShootingPlayer*) {
    const PlayerDataManager& profile = PlayerDataManager::inter();
    if (Text* t = mPlayerName.get()) t->text(profile.ProfileName());
    if (const AvatarManager* avatars = AvatarManager::inter()) ShowAvatar(mPlayerIcon.get(), avatars->Avatar(profile.ProfileId()));
    for (const Handle<Text>* stake : {&_fromcointxt, &_tocointxt})
        if (GameObject* group = Group(*stake)) group->SetActive(true);
    if (Text* t = _fromcointxt.get()) t->text(std::to_string(kStake));
    if (Text* t = _tocointxt.get()) t->text(std::to_string(kStake));
    if (Text* t = _rewardtxt.get()) t->text(std::to_string(kPrize));
}

void UI_Battle_MatchPlayerUI::HideCoin() {
    for (const Handle<Text>* stake : {&_fromcointxt, &_tocointxt})
        if (GameObject* group = Group(*stake)) group->SetActive(false);
    // Without stakes the reward shown is kStake instead of the kPrize written by SetMPlayerData,
    // so this must run after it.
    if (Text* t = _rewardtxt.get()) t->text(std::to_string(kStake));
}

void UI_Battle_MatchPlayerUI::SetOPlayerData(const ShootingPlayer& data) {
    if (Text* t = oPlayerName.get()) t->text(data.playerName);
}

void UI_Battle_MatchPlayerUI::Matched() {
    if (Text* t = _matchingtxt.get()) t->text(kLoadingText);
    // Stops Update, which freezes the clock and the opponent's picture and keeps the cancel button
    // from appearing later.
    ismatched = true;
}

void UI_Battle_MatchPlayerUI::RandomOplayer() {
    const AvatarManager* avatars = AvatarManager::inter();
    if (!avatars || avatars->AvatarList.empty()) return;
    const int pick = engine().random().Range(0, static_cast<int>(avatars->AvatarList.size()));
    ShowAvatar(oPlayerIcon.get(), avatars->Avatar(pick));
}

void UI_Battle_MatchPlayerUI::ShowAnim() {
    // The bot fallback and a late opponent may both get here: one search, one stake.
    if (moneyCut) return;
    PlayerDataManager& profile = PlayerDataManager::inter();
    const int before = profile.gold();
    profile.gold(before - kStake);
    // Measured by reading the balance back, so a refund returns exactly what left the profile. A
    // fall from 800 to 300 records 500.
    stakeTaken = before - profile.gold();
    moneyCut = true;
    if (_coindrop)
        for (int i = 0; i < 2; ++i) Zarn_AudioManager::inter()->Play(_coindrop, false, false);
    // The target comes before the start value: both stakes count down to 0 while the reward counts
    // up to kPrize.
    StartCoroutine(CountTo(_fromcointxt, 0, kStake, _fromparticle));
    StartCoroutine(CountTo(_tocointxt, 0, kStake, _toparticle));
    StartCoroutine(CountTo(_rewardtxt, kPrize, 0, {}));
}

// Interpolates by elapsed time, so the length does not depend on the frame rate. From 500 to 0,
// the halfway point shows 500 - 500 * 0.5, or "+250". Handles are looked up again after each wait
// because their objects may have gone meanwhile.
Routine UI_Battle_MatchPlayerUI::CountTo(Handle<Text> txt, int target, int from, Handle<GameObject> particle) {
    if (GameObject* p = particle.get()) p->SetActive(true);
    const float start = engine().time().time();
    for (;;) {
        const float t = (engine().time().time() - start) / kCountSeconds;
        if (t >= 1) break;
        const float value = static_cast<float>(from) + (static_cast<float>(target - from)) * t;
        if (Text* text = txt.get()) text->text("+" + std::to_string(static_cast<int>(value)));
        co_await WaitForFrame{};
    }
    // The loop ends without writing the last value, so the exact target is set here.
    if (Text* text = txt.get()) text->text("+" + std::to_string(target));
    if (GameObject* p = particle.get()) p->SetActive(false);
}

void UI_Battle_MatchPlayerUI::SetMatchTime(int seconds) {
    matchTime = seconds;
    if (Text* t = matchTimeText.get()) t->text(Zarn_Tools::TimeString(seconds, 2));
}

void UI_Battle_MatchPlayerUI::LoadingStarted() {
    // Cancelling now would leave the load running with the stake given back.
    loadingStarted_ = true;
    if (GUI_Button* cancel = cancelbtn.get()) cancel->gameObject()->SetActive(false);
}

void UI_Battle_MatchPlayerUI::GameCancel_OnClick(GameObject*) {
    if (loadingStarted_) return;
    if (OnlineLobby* online = OnlineLobby::current()) online->LeaveRoom();
    Refund();
    engine().scenes().LoadScene(kMenuBuildIndex);
}

void UI_Battle_MatchPlayerUI::Refund() {
    // Nothing was taken, or it has already been returned, so a second call adds no coins.
    if (!moneyCut) return;
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.gold(profile.gold() + stakeTaken);
    moneyCut = false;
    stakeTaken = 0;
}

void UI_Battle_MatchPlayerUI::DisconnectHandler() {
    // Refund comes before the screen closes, because opening it again clears the record of the
    // stake.
    Refund();
    gameObject()->SetActive(false);
    if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show(kDisconnectedText);
}

// UI_BattleUI reads the sprite and tint from this image when it builds the computer opponent.
Image* UI_Battle_MatchPlayerUI::OPlayerIcon() const { return oPlayerIcon.get(); }

}  // namespace vantor
