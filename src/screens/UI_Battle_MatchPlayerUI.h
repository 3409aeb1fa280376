#pragma once
// The battle lobby's matching screen: both contestants with their pictures and names, the
// time searched, the two stakes and the prize, and a cancel button that appears after ten
// seconds. While no opponent is known it keeps shuffling the opponent's picture; once
// matched ("Loading Player...") nothing changes any more. An online battle's stake of 500
// coins is taken by ShowAnim when the opponent is known and given back by a cancel or a
// disconnect after that. Thread: main thread only.
#include <memory>
#include <string>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "online/OnlineLobby.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GUI_Button;
class Image;
class ShootingPlayer;
class Text;

class UI_Battle_MatchPlayerUI final : public Zarn_ComponentSingletonObject<UI_Battle_MatchPlayerUI>,
                                      public MatchingScreen {
public:
    static constexpr int kStake = 500;
    static constexpr int kPrize = 1000;
    static constexpr float kCancelAfterSeconds = 10;
    static constexpr float kCountSeconds = 1;
    static constexpr const char* kSearchingText = "Searching for an opponent...";
    static constexpr const char* kLoadingText = "Loading Player...";
    static constexpr const char* kDisconnectedText = "Opponent Disconnected!";

    Handle<Image> mPlayerIcon, oPlayerIcon;
    Handle<Text> mPlayerName, oPlayerName, matchTimeText;
    // Each stake text sits in a group of its own that HideCoin hides.
    Handle<Text> _fromcointxt, _tocointxt, _rewardtxt, _matchingtxt;
    Handle<GameObject> matchingUI;
    int matchTime = 0;
    bool ismatched = false;
    float statusChangeTiemNote = 0;
    Handle<GUI_Button> cancelbtn;
    // The coin bursts of the two stakes (objects shown while the stakes count down).
    Handle<GameObject> _fromparticle, _toparticle;
    std::shared_ptr<AudioClip> _coindrop;
    bool moneyCut = false;
    // What this search's stake took from the purse, given back exactly once.
    int stakeTaken = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void Matching();
    // The argument is not used: the own contestant is the profile.
    void SetMPlayerData(const ShootingPlayer* data);
    void HideCoin();
    void SetOPlayerData(const ShootingPlayer& data) override;
    void Matched() override;
    bool isMatched() const override { return ismatched; }
    void LoadingStarted() override;
    int takenStake() const override { return moneyCut ? stakeTaken : 0; }
    void RandomOplayer();
    void ShowAnim() override;
    void SetMatchTime(int seconds);
    void GameCancel_OnClick(GameObject* button);
    void DisconnectHandler() override;
    // The opponent's picture as shown now (its sprite and tint are what the opponent gets).
    Image* OPlayerIcon() const;

    Routine CountTo(Handle<Text> txt, int target, int from, Handle<GameObject> particle);

    void Refund() override;

private:
    bool loadingStarted_ = false;
    static GameObject* Group(const Handle<Text>& text);
};

}  // namespace vantor
