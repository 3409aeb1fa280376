/*
 * Adverts are fetched from the backend ahead of time, shown one at a time, and the coins for a
 * watched video are paid once the server confirms the view. A loaded creative is used up by
 * showing it, after which a new one has to be requested. A rewarded view goes through a list of
 * owed ids in the preferences: it is written there, its receipt is sent, the answer pays or
 * refuses it, and only then is it removed. One receipt is under way at a time, and Update retries
 * those that did not get through. Backend and overlay callbacks hold a Handle, since the
 * controller may be gone when they run.
 */
#include "ads/AdsController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <sstream>

#include "ads/UI_AdvertOverlay.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_TipsUI.h"

namespace vantor {

namespace {

// View ids come from the server: letters, digits and dashes, kept short, so the stored list
// (space-separated) always reads back as it was written.
bool IsViewId(const std::string& id) {
    // An id of 64 characters passes and one of 65 does not; underscores are accepted too. A space
    // must not pass: "a b" would be read back as two ids.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

// Gives null both when there is no backend and when nobody is logged in, so callers need a single
// check.
BackendApi* ReadyBackend() {
    BackendApi* api = BackendApi::current();
    return api && api->isLoggedIn() ? api : nullptr;
}

}  // namespace

AdsController* AdsController::Create() {
    if (AdsController* existing = instance.get()) return existing;
    World& world = Engine::current().world();
    GameObject* go = world.CreateGameObject("AdsController");
    auto* controller = go->AddComponent<AdsController>();
    return controller;
}

void AdsController::Awake() {
    engine().world().DontDestroyOnLoad(gameObject());
    if (AdsController* first = instance.get(); first && first != this) {
        // A scene that brings its own controller after the first one: the first stays.
        engine().world().Destroy(gameObject());
        return;
    }
    instance = this;
    // A duplicate controller never gets this far, so its flag stays false and Start, Update and
    // OnDestroy do nothing for it. The registrations stay with the first controller.
    registered_ = true;
    AdvertLink::Register(this, this);
    RewardedVideoLink::Register(this, this);
}

void AdsController::Start() {
    if (!registered_) return;
    instance = this;
}

void AdsController::OnDestroy() {
    if (!registered_) return;
    AdvertLink::Unregister(this);
    RewardedVideoLink::Unregister(this);
}

void AdsController::Update() {
    if (!registered_) return;
    if (!initialised_) {
        // Login may come long after the controller wakes, so it is polled each frame until it is
        // there.
        if (ReadyBackend()) CompleteInitialisation();
        return;
    }
    // The in-flight check comes first, which spares reading and parsing the stored list while a
    // reply is awaited. The wait runs down only when something is owed and nothing is under way.
    if (!receiptInFlight_.empty() || pendingRewardedViews().empty()) return;
    receiptWait_ -= engine().time().unscaledDeltaTime();
    if (receiptWait_ <= 0) SendReceipt();
}

void AdsController::CompleteInitialisation() {
    initialised_ = true;
    spdlog::info("adverts: the house advertising service is ready");
    if (loadinterstitialads) RequestInterstitial();
    if (loadvideoads) RequestRewardBasedVideo();
    // Picks up views still owed from an earlier run.
    SendReceipt();
}

// The preferences are the only copy of the list, read anew on each call. Words that are not valid
// ids are dropped, and the order stays oldest first.
std::vector<std::string> AdsController::pendingRewardedViews() const {
    std::vector<std::string> owed;
    std::istringstream words(engine().prefs().GetString(kPendingViewKey));
    for (std::string id; words >> id;)
        if (IsViewId(id)) owed.push_back(id);
    return owed;
}

// Replaces the whole list and saves at once: "a1" and "b2" are stored as "a1 b2". An empty list
// removes the key.
void AdsController::SetPending(const std::vector<std::string>& owed) {
    PreferenceStore& prefs = engine().prefs();
    if (owed.empty()) {
        prefs.DeleteKey(kPendingViewKey);
    } else {
        std::string text;
        for (const std::string& id : owed) text += (text.empty() ? "" : " ") + id;
        prefs.SetString(kPendingViewKey, text);
    }
    prefs.Save();
}

// ---- Interstitial

void AdsController::RequestInterstitial() {
    interstitial_.reset();
    // Numbers the requests so that only the latest may deliver. If request 1 is still open when
    // request 2 is made, the reply to 1 finds the counter at 2 and is dropped.
    const unsigned asked = ++interstitialAsked_;
    BackendApi* api = BackendApi::current();
    if (!api) return;
    Handle<AdsController> self(this);
    api->GetAdvert(AdvertKind::Interstitial, [self, asked](const BackendStatus& status, const AdvertCreative& creative) {
        AdsController* ads = self.get();
        if (!ads || asked != ads->interstitialAsked_) return;
        if (!status.ok()) {
            spdlog::info("adverts: the interstitial failed to load: {}", status.message);
            return;
        }
        ads->interstitial_ = creative;
    });
}

void AdsController::ShowInterstitial() {
    // Both kinds of advert share showing_, so neither can open on top of the other.
    if (showing_) {
        spdlog::info("adverts: an advert is already on screen");
        return;
    }
    if (!interstitial_) {
        spdlog::info("Interstitial is not ready yet");
        RequestInterstitial();
        return;
    }
    // Copied before the reset, which destroys the stored creative. Clearing it means that the same
    // creative is not shown twice from one load.
    const AdvertCreative creative = *interstitial_;
    interstitial_.reset();
    Handle<AdsController> self(this);
    UI_InterstitialAd* ad = UI_InterstitialAd::Open(creative, [self] {
        if (AdsController* ads = self.get()) ads->HandleInterstitialClosed();
    });
    showing_ = ad->gameObject();
}

// Loads the next one as soon as this one closes, so that it can be ready for the next show.
void AdsController::HandleInterstitialClosed() { RequestInterstitial(); }

// ---- Rewarded video

void AdsController::RequestRewardBasedVideo() {
    rewarded_.reset();
    // Counted apart from interstitials, so a request of one kind does not outdate one of the
    // other.
    const unsigned asked = ++rewardedAsked_;
    BackendApi* api = BackendApi::current();
    if (!api) return;
    Handle<AdsController> self(this);
    api->GetAdvert(AdvertKind::Rewarded, [self, asked](const BackendStatus& status, const AdvertCreative& creative) {
        AdsController* ads = self.get();
        if (!ads || asked != ads->rewardedAsked_) return;
        if (!status.ok()) {
            spdlog::info("adverts: the rewarded video failed to load: {}", status.message);
            return;
        }
        ads->rewarded_ = creative;
    });
}

void AdsController::ShowRewardBasedVideo() {
    if (showing_) {
        spdlog::info("adverts: an advert is already on screen");
        return;
    }
    if (!rewarded_) {
        spdlog::info("Reward based video ad is not ready yet");
        // The player pressed a button: say why nothing plays.
        if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show(kVideoNotReadyTip);
        // Nothing plays on this call; the video requested here serves a later press.
        RequestRewardBasedVideo();
        return;
    }
    const AdvertCreative creative = *rewarded_;
    rewarded_.reset();
    Handle<AdsController> self(this);
    UI_RewardedVideoAd* ad = UI_RewardedVideoAd::Open(
        creative,
        [self](const std::string& viewId) {
            if (AdsController* ads = self.get()) ads->HandleRewardBasedVideoRewarded(viewId);
        },
        [self] {
            if (AdsController* ads = self.get()) ads->HandleRewardBasedVideoClosed();
        });
    showing_ = ad->gameObject();
}

void AdsController::HandleRewardBasedVideoClosed() {
    // Closing without the reward does not reload; the next show asks for a video.
}

void AdsController::HandleRewardBasedVideoRewarded(const std::string& viewId) {
    // An overlay may report the same view again after it was settled. settled_ catches that, as
    // the id is no longer in the stored list by then.
    if (!IsViewId(viewId) || settled_.contains(viewId)) return;
    std::vector<std::string> owed = pendingRewardedViews();
    if (std::find(owed.begin(), owed.end(), viewId) != owed.end()) return;  // its receipt is on its way
    // Written before the receipt is asked for, so a restart finds it.
    owed.push_back(viewId);
    SetPending(owed);
    // Does nothing if another receipt is under way; SettleReceipt goes on to this one afterwards.
    SendReceipt();
}

void AdsController::SendReceipt() {
    const std::vector<std::string> owed = pendingRewardedViews();
    if (owed.empty() || !receiptInFlight_.empty()) return;
    BackendApi* api = ReadyBackend();
    // The profile must be loaded as well, because a granted receipt adds coins to it. Otherwise
    // the wait is set and Update tries again.
    if (!api || !PlayerDataManager::inter().isLoaded()) {
        receiptWait_ = kReceiptRetrySeconds;
        return;
    }
    const std::string viewId = owed.front();
    // Marked before the call, so that a reply delivered during the call itself can clear it. Set
    // afterwards, it would stay filled and block further receipts.
    receiptInFlight_ = viewId;
    Handle<AdsController> self(this);
    api->CompleteRewardedView(viewId, [self, viewId](const BackendStatus& status, const bool& granted) {
        if (AdsController* ads = self.get()) ads->SettleReceipt(viewId, status, granted);
    });
}

void AdsController::SettleReceipt(const std::string& viewId, const BackendStatus& status, bool granted) {
    if (receiptInFlight_ == viewId) receiptInFlight_.clear();
    // Read again instead of kept from the time of sending, since another view may have been added
    // while the request was under way.
    std::vector<std::string> owed = pendingRewardedViews();
    const auto it = std::find(owed.begin(), owed.end(), viewId);
    if (it == owed.end()) {
        // Settled already: a reply that came twice.
        spdlog::info("adverts: a receipt for view {} that is no longer owed", viewId);
        return;
    }
    if (!status.ok()) {
        // NotFound and Refused are final. After other errors the id stays in the list and is sent
        // again after the wait.
        if (status.error != BackendError::NotFound && status.error != BackendError::Refused) {
            spdlog::info("adverts: the receipt of view {} did not go through ({}); trying again", viewId, status.message);
            receiptWait_ = kReceiptRetrySeconds;
            return;
        }
        // The server will never grant it: nothing is owed.
        spdlog::warn("adverts: the receipt of view {} was refused: {}", viewId, status.message);
        // Keeps the reload below from running for a view that paid nothing.
        granted = false;
    } else if (granted) {
        PayReward();
    } else {
        spdlog::info("adverts: view {} was rewarded before", viewId);
    }
    // Cleared only after the coins are saved: a crash in between sends the receipt again,
    // and the server does not grant a view twice.
    settled_.insert(viewId);
    owed.erase(it);
    SetPending(owed);
    if (granted) RequestRewardBasedVideo();
    // With "a1 b2" owed and a1 settled, the receipt for b2 goes out at once, without the retry
    // wait.
    if (!owed.empty()) SendReceipt();
}

void AdsController::PayReward() {
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.gold(profile.gold() + kRewardCoins);
    // Must finish before the caller removes the view from the list, or a crash could lose both the
    // coins and the claim to them.
    profile.Flush();
    spdlog::info("adverts: {} coins for the rewarded video", kRewardCoins);
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
}

}  // namespace vantor
