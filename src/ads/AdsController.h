#pragma once
// The advert controller for the whole process: interstitials at the game's natural breaks and
// the rewarded video that pays 500 coins, both as house adverts from the advertising side of
// BackendApi. The service counts as initialised once the backend has a session (adverts are
// per account); from then on an interstitial and a video are kept loaded when the
// load flags ask for it.
//
// Cycles: requested -> loaded -> shown -> closed -> requested again. A show while nothing is
// loaded only logs and requests; the caller never waits. Failed loads are logged and forgotten;
// the next show asks again. A reply for a superseded request, or one that arrives after the
// controller is gone, is dropped.
//
// The reward. When a video plays to its end its view id joins the owed receipts in the
// preference store before the receipt is asked for, and the 500 coins are paid only when the
// server answers granted:true for a view that is still owed; the coins are saved before the
// view leaves the list. So a second completion callback, a reply that comes twice
// and a restart in the middle all pay once: after a restart the pending receipt is sent again
// (the server grants a view once), and a view the server refuses or does not know is dropped.
// Receipts that could not be delivered are retried every few seconds.
//
// Thread: main thread only.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/BackendApi.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/AdvertLink.h"
#include "screens/RewardedVideoLink.h"

namespace vantor {

class GameObject;

class AdsController final : public Component, public AdvertLink, public RewardedVideoLink {
public:
    static constexpr int kRewardCoins = 500;
    static constexpr float kReceiptRetrySeconds = 5;
    // On the menu's tips panel when the video button finds no video loaded.
    static constexpr const char* kVideoNotReadyTip = "No video right now, try again soon";
    // The rewarded views whose receipts are still owed, kept across restarts.
    static constexpr const char* kPendingViewKey = "Ads_PendingRewardedView";

    static inline Handle<AdsController> instance;

    // The process's controller, made on a scene object that survives scene loads.
    static AdsController* Create();

    // Deployment settings; the house service serves every unit alike.
    std::string appId = "vantor-house";
    std::string interstitialadUnitId = "house-interstitial";
    std::string rewardadUnitId = "house-rewarded";
    std::string NativeUnitId = "house-native";
    bool loadinterstitialads = true;
    bool loadvideoads = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // AdvertLink / RewardedVideoLink.
    void ShowInterstitial() override;
    void ShowRewardedVideo() override { ShowRewardBasedVideo(); }

    void ShowRewardBasedVideo();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    // The service's events.
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoRewarded(const std::string& viewId);
    void HandleRewardBasedVideoClosed();

    bool initialised() const { return initialised_; }
    bool interstitialLoaded() const { return interstitial_.has_value(); }
    bool rewardedLoaded() const { return rewarded_.has_value(); }
    bool showingAdvert() const { return static_cast<bool>(showing_); }
    // The rewarded views whose receipts are still owed, oldest first.
    std::vector<std::string> pendingRewardedViews() const;

private:
    void CompleteInitialisation();
    void SendReceipt();
    void SettleReceipt(const std::string& viewId, const BackendStatus& status, bool granted);
    void PayReward();
    void SetPending(const std::vector<std::string>& owed);

    bool registered_ = false, initialised_ = false;
    std::optional<AdvertCreative> interstitial_, rewarded_;
    unsigned interstitialAsked_ = 0, rewardedAsked_ = 0;
    Handle<GameObject> showing_;
    std::string receiptInFlight_;  // the view whose receipt is being asked for
    float receiptWait_ = 0;
    // Views settled in this run: a late second completion of one sends nothing.
    std::set<std::string> settled_;
};

}  // namespace vantor
