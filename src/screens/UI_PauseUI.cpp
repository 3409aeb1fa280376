#include "screens/UI_PauseUI.h"

#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/AdvertLink.h"
#include "screens/OnlineRoomLink.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {
// The menu scene's build number.
constexpr int kMenuBuildIndex = 1;
}  // namespace

GUI_Button* UI_PauseUI::soundButton() const { return _Soundbtn.get(); }
GUI_Button* UI_PauseUI::musicButton() const { return _Musicbtn.get(); }
void UI_PauseUI::soundButton(GUI_Button* b) { _Soundbtn = Handle<GUI_Button>(b); }
void UI_PauseUI::musicButton(GUI_Button* b) { _Musicbtn = Handle<GUI_Button>(b); }

void UI_PauseUI::Awake() {
    Zarn_ComponentSingletonObject<UI_PauseUI>::Awake();
    Instance = Handle<UI_PauseUI>(this);
    PauseScreenLink::Register(this, this);
    // While this screen lives, switching music back on waits for the next music cue
    // instead of blaring over the frozen match.
    Zarn_AudioManager::isPauseScreenRegistered = [] { return static_cast<bool>(UI_PauseUI::instance()); };
    if (GUI_Button* b = mainButton.get()) b->SetNewListener([this](GameObject*) { mainButton_OnClick(); });
    if (GUI_Button* b = restartButton.get()) b->SetNewListener([this](GameObject*) { restartButton_OnClick(); });
    if (GUI_Button* b = _Soundbtn.get()) b->SetNewListener([this](GameObject*) { SoundON_OFF(); });
    if (GUI_Button* b = _Musicbtn.get()) b->SetNewListener([this](GameObject*) { MusicON_OFF(); });
    SetAudio();
    // Only hide the object: the clock is left as the scene started it.
    gameObject()->SetActive(false);
}

void UI_PauseUI::OnDestroy() {
    PauseScreenLink::Unregister(this);
    // A pause screen that dies mid-freeze (the scene unloading) must not leave the next
    // scene frozen.
    if (pause) engine().time().timeScale(1);
}

void UI_PauseUI::Show() {
    gameObject()->SetActive(true);
    pause = true;
    SetAudio();
    CancelInvoke(kFreezeCall);
    Invoke(kFreezeCall, kFreezeDelay, [this] { engine().time().timeScale(0); });
    if (RectTransform* p = panel.get()) {
        // The clock is about to stop, so the pop-in runs on real time.
        TweenOptions realTime;
        realTime.ignoreTimeScale = true;
        p->transform()->localScale({1, 1, 1});
        TweenOps::PunchScale(p->transform(), {0.08f, 0.08f, 0}, 0.25f, 4, 1, realTime);
    }
}

void UI_PauseUI::Hide() {
    // A freeze still waiting must not fire once the screen has gone.
    CancelInvoke(kFreezeCall);
    pause = false;
    gameObject()->SetActive(false);
    engine().time().timeScale(1);
}

bool UI_PauseUI::isShowing() const { return gameObject()->activeInHierarchy(); }

void UI_PauseUI::restartButton_OnClick() { Hide(); }

void UI_PauseUI::mainButton_OnClick() {
    const auto controller = GameController::instance();
    if (controller && controller->gameMode() == ShootingGameMode::OnlineBattle) {
        // Tell the opponent first: once out of the room nothing reaches them.
        if (OnlineMatch* online = OnlineMatch::current()) online->RaiseEvent(NetEventCode::Iquite, "");
        if (OnlineRoomLink* room = OnlineRoomLink::current()) room->LeaveRoom();
    }
    Hide();
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
    engine().scenes().LoadScene(kMenuBuildIndex);
}

void UI_PauseUI::SoundON_OFF() {
    Zarn_AudioManager::soundOff(!Zarn_AudioManager::soundOff());
    SetAudio();
}

void UI_PauseUI::MusicON_OFF() {
    Zarn_AudioManager::musiceOff(!Zarn_AudioManager::musiceOff());
    SetAudio();
}

void UI_PauseUI::SetAudio() {
    if (Image* face = soundFace.get())
        if (const auto& s = sound[Zarn_AudioManager::soundOff() ? 0 : 1]) face->sprite(s);
    if (Image* face = musicFace.get())
        if (const auto& s = music[Zarn_AudioManager::musiceOff() ? 0 : 1]) face->sprite(s);
    // The captions say the state too, for players who do not read the colours.
    if (GUI_Button* b = _Soundbtn.get()) b->SetText(Zarn_AudioManager::soundOff() ? "SOUND OFF" : "SOUND ON");
    if (GUI_Button* b = _Musicbtn.get()) b->SetText(Zarn_AudioManager::musiceOff() ? "MUSIC OFF" : "MUSIC ON");
}

}  // namespace vantor
