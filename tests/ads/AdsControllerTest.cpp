// The advert controller over a scripted backend: the rewarded video's 500 coins paid once per
// view whatever the callbacks and restarts do, the skip that forfeits them, the interstitial's
// close after three seconds and its life across a scene load, and adverts that fail to load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdsController.h"
#include "ads/AdvertArt.h"
#include "ads/NativeAdPanel.h"
#include "ads/UI_AdvertOverlay.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/AdvertLink.h"
#include "screens/MenuPanelsPrefab.h"
#include "screens/RewardedVideoLink.h"
#include "screens/UI_TipsUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"
#include "platform/ui/RectTransform.h"
#include "support/FakeBackendApi.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

using test::FakeAdServer;
using test::FakeBackendApi;

// Drives an AdsController frame by frame on a fresh Engine, with FakeBackendApi in place of the
// network. Requests wait in the backend as held replies until a test lets them through with
// DeliverAll, so the state between asking and answering can be checked. Game time moves when Frame
// or Seconds ticks the engine. Boot can run again inside a test: the preference file and the
// FakeAdServer live on in the fixture, while the engine, the backend with its call list and the
// controller are replaced, which plays a restart. The advert art test at the end uses neither
// fixture nor backend.
constexpr int kStartGold = 1000;

// What must outlive a restart (folder, server) is a member of the fixture; what must die with the
// game hangs off engine_. The raw pointers are valid until the next Boot.
class AdsTest : public ::testing::Test {
protected:
    // The fixed step makes waits exact: 3 seconds are 90 ticks, however fast the machine runs.
    static constexpr double kFrame = 1.0 / 30;

    void SetUp() override { Boot(); }
    void TearDown() override { engine_.reset(); }

    // Starts the game on the saved preferences (a restart when it ran before) with the backend
    // in front of the same advertising server.
    void Boot(bool loggedIn = true) {
        // The old engine goes before the store is opened again, so two engines never hold the same
        // preference file at once. From here until they are set again below, backend and ads point
        // at dead components.
        engine_.reset();
        Engine::Options options;
        options.seed = 5;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine_ = std::make_unique<Engine>(std::move(options));
        engine_->resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
        // The scenes are registered with empty builders: the tests need LoadScene to succeed and
        // the old scene to go, not the real contents.
        engine_->scenes().Register("Level", [](Engine&, const Scene&) {});
        engine_->scenes().Register("Scene01", [](Engine&, const Scene&) {});
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        // The mark lives in the saved preferences, so the starting gold is set on the first Boot
        // of a test alone. Without it a restart would put the gold back to 1000 and hide a reward
        // that was paid twice or lost.
        if (!engine_->prefs().HasKey("booted")) {
            PlayerDataManager::inter().gold(kStartGold);
            engine_->prefs().SetInt("booted", 1);
        }
        GameObject* services = GameObject::Create("Backend");
        // The backend must outlive LoadScene: the tests that change scene still deliver replies
        // held from before the change.
        engine_->world().DontDestroyOnLoad(services);
        backend = services->AddComponent<FakeBackendApi>();
        backend->server = server;
        // Set before the controller is created and before the first tick, so the controller never
        // sees a session that the test did not ask for.
        backend->loggedIn = loggedIn;
        ads = AdsController::Create();
        // Lets the new controller start and, when logged in, send its first two load requests.
        // Their replies stay held, so a test begins with nothing loaded.
        Frame(2);
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine_->Tick(kFrame);
    }
    // Adding 0.5 rounds to the nearest whole frame, so a float just below its decimal value does
    // not lose a tick: 10.2f seconds give 306 frames, not 305.
    void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5)); }
    int gold() { return PlayerDataManager::inter().gold(); }
    // Looked up afresh on each call, so it turns null once the advert has closed; a pointer kept
    // from before the close must not be used.
    UI_RewardedVideoAd* video() { return engine_->world().FindObjectOfType<UI_RewardedVideoAd>(); }
    UI_InterstitialAd* interstitial() { return engine_->world().FindObjectOfType<UI_InterstitialAd>(); }
    // Loads both adverts, then plays the video to its end; returns its view id.
    std::string WatchToTheEnd() {
        backend->DeliverAll();
        ads->ShowRewardBasedVideo();
        UI_RewardedVideoAd* v = video();
        EXPECT_NE(v, nullptr);
        // A little over the video's ten seconds, to leave frames for the close. The completion is
        // sent by then, but its reply is still held.
        Seconds(10.2f);
        EXPECT_EQ(video(), nullptr) << "the video closes at its end";
        return LastCompletion();
    }
    // Reads the view id out of the newest receipt request in the call log: "complete " is 9
    // characters long, so substr(9) is the id. Gives an empty string when no receipt was sent
    // since the last Boot.
    std::string LastCompletion() {
        for (auto it = backend->calls.rbegin(); it != backend->calls.rend(); ++it)
            if (it->rfind("complete ", 0) == 0) return it->substr(9);
        return "";
    }

    // Declared before engine_, so it is destroyed after it: the directory outlasts the database
    // opened inside it.
    test::TempDir folder;
    // Shared with each backend that Boot makes, so what the server has granted is remembered
    // across restarts.
    std::shared_ptr<FakeAdServer> server = std::make_shared<FakeAdServer>();
    std::unique_ptr<Engine> engine_;
    FakeBackendApi* backend = nullptr;
    AdsController* ads = nullptr;
};

TEST_F(AdsTest, OnceTheBackendHasASessionBothAdvertsAreLoadedAndTheLinksLeadHere) {
    EXPECT_TRUE(ads->initialised());
    // Two ticks have run and each kind was asked for once: the controller does not repeat a
    // request whose reply is outstanding.
    EXPECT_EQ(backend->Count("ad interstitial"), 1u);
    EXPECT_EQ(backend->Count("ad rewarded"), 1u);
    backend->DeliverAll();
    EXPECT_TRUE(ads->interstitialLoaded());
    EXPECT_TRUE(ads->rewardedLoaded());
    EXPECT_EQ(AdvertLink::current(), ads);
    EXPECT_EQ(RewardedVideoLink::current(), ads);
}

TEST_F(AdsTest, WithoutASessionNothingIsAskedUntilTheLoginCompletes) {
    // Replaces the logged-in game that SetUp started; the new backend's call log is empty, so the
    // zero below covers this run alone.
    Boot(false);
    Frame(10);
    EXPECT_FALSE(ads->initialised());
    EXPECT_TRUE(backend->calls.empty());
    backend->loggedIn = true;
    Frame();
    EXPECT_TRUE(ads->initialised());
    // The shorter prefix "ad " counts the requests of both kinds together.
    EXPECT_EQ(backend->Count("ad "), 2u);
}

TEST_F(AdsTest, AVideoWatchedToTheEndPays500OnceTheServerGrantsItAndLoadsTheNext) {
    const std::string view = WatchToTheEnd();
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(gold(), kStartGold) << "nothing is paid before the receipt";
    EXPECT_EQ(ads->pendingRewardedViews(), std::vector<std::string>{view}) << "owed, and kept on disk";
    // Read while the receipt is still held, so the +1 below shows that the next video is asked for
    // after the receipt is answered, not when the video closes.
    const std::size_t videosAsked = backend->Count("ad rewarded");
    // Also delivers the reply to the video request that the receipt's answer sets off, which is
    // why rewardedLoaded holds right after it.
    backend->DeliverAll();
    EXPECT_EQ(gold(), kStartGold + AdsController::kRewardCoins);
    EXPECT_TRUE(ads->pendingRewardedViews().empty());
    EXPECT_EQ(backend->Count("ad rewarded"), videosAsked + 1) << "the next video is loading";
    EXPECT_TRUE(ads->rewardedLoaded());
}

TEST_F(AdsTest, ASecondCompletionCallbackSendsNoSecondReceiptAndPaysNothingMore) {
    const std::string view = WatchToTheEnd();
    ads->HandleRewardBasedVideoRewarded(view);  // again, while the receipt is on its way
    EXPECT_EQ(backend->Count("complete "), 1u);
    backend->DeliverAll();
    ads->HandleRewardBasedVideoRewarded(view);  // and once more after it was paid
    backend->DeliverAll();
    // Waits past the retry interval, so a repeated callback that had put the view back among the
    // owed ones would show up as a second receipt.
    Seconds(AdsController::kReceiptRetrySeconds + 1);
    backend->DeliverAll();
    EXPECT_EQ(backend->Count("complete "), 1u);
    EXPECT_EQ(gold(), kStartGold + AdsController::kRewardCoins);
}

TEST_F(AdsTest, AQuitWhileTheReceiptIsOnItsWayPaysOnceAfterTheRestart) {
    const std::string view = WatchToTheEnd();
    ASSERT_EQ(backend->held(), 1u) << "the receipt is still out";
    Boot();  // the game quits; the held reply dies with it
    EXPECT_EQ(gold(), kStartGold);
    EXPECT_EQ(ads->pendingRewardedViews(), std::vector<std::string>{view});
    // The new backend starts with an empty call log, so this 1 is the request sent by the
    // restarted controller, not the one from before the quit.
    EXPECT_EQ(backend->Count("complete " + view), 1u) << "the owed receipt is asked for again at start";
    backend->DeliverAll();
    EXPECT_EQ(gold(), kStartGold + AdsController::kRewardCoins);
    Boot();  // and a further restart owes nothing
    backend->DeliverAll();
    Seconds(AdsController::kReceiptRetrySeconds + 1);
    // Zero receipts in this third run: the payment also removed the view from the saved list, not
    // just from memory.
    EXPECT_EQ(backend->Count("complete "), 0u);
    EXPECT_EQ(gold(), kStartGold + AdsController::kRewardCoins);
}

TEST_F(AdsTest, AReceiptThatDoesNotGoThroughIsRetriedAndPaysOnceWhenItDoes) {
    // Set before the video plays, so the first receipt fails. An unreachable service leaves the
    // view owed, unlike the NotFound answer in OnlyGrantedTruePays, which settles it.
    backend->receiptError = BackendError::Unreachable;
    WatchToTheEnd();
    backend->DeliverAll();
    EXPECT_EQ(gold(), kStartGold);
    EXPECT_EQ(ads->pendingRewardedViews().size(), 1u);
    backend->receiptError = BackendError::None;
    Seconds(AdsController::kReceiptRetrySeconds + 0.5f);
    // The first attempt and one retry. The retry's reply is held until the next DeliverAll.
    EXPECT_EQ(backend->Count("complete "), 2u);
    backend->DeliverAll();
    EXPECT_EQ(gold(), kStartGold + AdsController::kRewardCoins);
    // Two more intervals without a third request show that the retry timer stops once nothing is
    // owed.
    Seconds(AdsController::kReceiptRetrySeconds * 2);
    EXPECT_EQ(backend->Count("complete "), 2u);
}

TEST_F(AdsTest, OnlyGrantedTruePays) {
    struct Case {
        const char* what;
        bool grantedBefore;
        BackendError error;
    };
    // Both answers are final: they pay nothing and also end the debt, so no retry may follow.
    const Case cases[] = {{"the server granted this view before", true, BackendError::None},
                          {"the server does not know the view", false, BackendError::NotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read on each pass, as the cases share one game and the second starts from whatever the
        // first left.
        const int before = gold();
        backend->receiptError = c.error;
        backend->DeliverAll();
        ads->ShowRewardBasedVideo();
        Seconds(10.2f);
        const std::string view = LastCompletion();
        // Marked as granted while the receipt is still held, so the server's answer at delivery is
        // that this view was used up already.
        if (c.grantedBefore) server->granted.insert(view);
        backend->DeliverAll();
        EXPECT_EQ(gold(), before);
        EXPECT_TRUE(ads->pendingRewardedViews().empty()) << "nothing more is owed";
        backend->receiptError = BackendError::None;
    }
}

TEST_F(AdsTest, SkippingTheVideoForfeitsTheRewardAndLoadsNothing) {
    backend->DeliverAll();
    // Taken after the first video has loaded, so any further request, whether from the skip or
    // later, would change the count.
    const std::size_t videosAsked = backend->Count("ad rewarded");
    ads->ShowRewardBasedVideo();
    Seconds(5);
    UI_RewardedVideoAd* v = video();
    ASSERT_NE(v, nullptr);
    // Five of the ten seconds are left. The tolerance of 0.1 is three frames, room for the ticks
    // around the start.
    EXPECT_NEAR(v->remaining(), 5.0f, 0.1f);
    ASSERT_NE(v->countdown.get(), nullptr);
    EXPECT_EQ(v->countdown->text(), "5");
    v->Skip();
    Frame();
    EXPECT_EQ(video(), nullptr);
    // Longer than the five seconds that were left, so a countdown still running after the skip
    // would reach its end and send a receipt.
    Seconds(12);
    backend->DeliverAll();
    EXPECT_EQ(backend->Count("complete "), 0u);
    EXPECT_EQ(gold(), kStartGold);
    EXPECT_EQ(backend->Count("ad rewarded"), videosAsked) << "closed without reward: the next show loads";
    EXPECT_FALSE(ads->rewardedLoaded());
}

TEST_F(AdsTest, AdvertsCountDownOnUnscaledTimeWhileTheGameIsPaused) {
    // The pause menu's main-menu button shows an interstitial with the clock stopped.
    backend->DeliverAll();
    // Scaled time now stands still while the ticks go on, so a countdown on scaled time would
    // never let the interstitial close.
    engine_->time().timeScale(0);
    ads->ShowInterstitial();
    Seconds(3.1f);
    ASSERT_NE(interstitial(), nullptr);
    EXPECT_TRUE(interstitial()->closable());
    interstitial()->Close();
    Frame();
    ads->ShowRewardBasedVideo();
    Seconds(10.2f);
    EXPECT_EQ(video(), nullptr);
    // The completion is sent with the clock stopped too. Its reply is not delivered here, so gold
    // is not checked.
    EXPECT_EQ(backend->Count("complete "), 1u);
}

TEST_F(AdsTest, TheInterstitialCanBeClosedOnlyAfterThreeSeconds) {
    backend->DeliverAll();
    ads->ShowInterstitial();
    UI_InterstitialAd* ad = interstitial();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ads->interstitialLoaded()) << "shown: the loaded one is spent";
    // 87 frames, just short of three seconds; the 0.2 further down adds 6, which makes 3.1 seconds
    // in all.
    Seconds(2.9f);
    EXPECT_FALSE(ad->closable());
    EXPECT_FALSE(ad->closeButton->activeSelf());
    ad->Close();
    Frame();
    // Compared with the same pointer, so an advert that closed and was replaced by another would
    // not pass.
    ASSERT_EQ(interstitial(), ad) << "a close before three seconds does nothing";
    Seconds(0.2f);
    EXPECT_TRUE(ad->closable());
    EXPECT_TRUE(ad->closeButton->activeSelf());
    const std::size_t asked = backend->Count("ad interstitial");
    // Goes through the button's own click instead of Close(), which checks that the button is
    // wired to the advert.
    ad->closeButton->GetComponent<GUI_Button>()->OnClick();
    Frame();
    EXPECT_EQ(interstitial(), nullptr);
    EXPECT_EQ(backend->Count("ad interstitial"), asked + 1) << "closed: the next one is requested";
}

// A screen's back handling, as the menu's and the match's read it.
struct BackKeyProbe final : Component {
    // Counts the frames in which the key is seen, not the presses, so a press visible for two
    // frames would count twice.
    int seen = 0;
    void Update() override {
        if (engine().input().backKeyDown()) ++seen;
    }
};

TEST_F(AdsTest, AnAdvertOnScreenKeepsTheBackKeyFromTheScreensUnderIt) {
    enum class Advert { None, Interstitial, Video };
    struct Case {
        const char* what;
        Advert open;
        float waitBeforeBack;
        bool advertStillUp;
    };
    // The waits lie on either side of the three-second limit: 1 second is too early for the
    // interstitial to close, 3.2 seconds is enough.
    const Case cases[] = {
        {"no advert: the screen hears it", Advert::None, 0, false},
        {"an interstitial before its close button", Advert::Interstitial, 1, true},
        {"an interstitial that can close: back closes it", Advert::Interstitial, 3.2f, false},
        {"the video: back neither skips it nor passes", Advert::Video, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so no advert or probe of the case before is left to hear the
        // key.
        Boot();
        backend->DeliverAll();
        auto* probe = GameObject::Create("Screen")->AddComponent<BackKeyProbe>();
        if (c.open == Advert::Interstitial) ads->ShowInterstitial();
        if (c.open == Advert::Video) ads->ShowRewardBasedVideo();
        Seconds(c.waitBeforeBack);
        engine_->input().QueueBackKey();
        // Two frames, so a key that the advert held back on the first frame but let through on the
        // next would be noticed.
        Frame(2);
        EXPECT_EQ(probe->seen, c.open == Advert::None ? 1 : 0);
        EXPECT_EQ(interstitial() != nullptr || video() != nullptr, c.advertStillUp);
        // Applies to the interstitial that back has closed. The probe had seen nothing, so the
        // second press brings it to 1.
        if (c.open != Advert::None && !c.advertStillUp) {
            engine_->input().QueueBackKey();
            Frame(2);
            EXPECT_EQ(probe->seen, 1) << "with the advert gone, the next back reaches the screen";
        }
    }
}

TEST_F(AdsTest, AnInterstitialShownJustBeforeASceneLoadStaysUpOverTheNextScene) {
    backend->DeliverAll();
    ads->ShowInterstitial();
    // Called with no tick in between, as a button does that shows an advert and then changes
    // scene.
    engine_->scenes().LoadScene("Scene01");
    Frame(3);
    UI_InterstitialAd* ad = interstitial();
    ASSERT_NE(ad, nullptr);
    // Waits the full time again after the load, so the test holds however much of the countdown
    // ran during it.
    Seconds(3.1f);
    ASSERT_TRUE(ad->closable());
    ad->Close();
    Frame();
    EXPECT_EQ(interstitial(), nullptr);
}

TEST_F(AdsTest, ShowingBeforeAnAdvertHasLoadedOnlyLogsAndAsksForOne) {
    test::LogCapture log;
    ads->ShowInterstitial();
    ads->ShowRewardBasedVideo();
    EXPECT_TRUE(log.Contains(spdlog::level::info, "Interstitial is not ready yet"));
    EXPECT_TRUE(log.Contains(spdlog::level::info, "Reward based video ad is not ready yet"));
    EXPECT_EQ(interstitial(), nullptr);
    EXPECT_EQ(video(), nullptr);
    // One request from Boot and one from the failed show.
    EXPECT_EQ(backend->Count("ad interstitial"), 2u);
    EXPECT_EQ(backend->Count("ad rewarded"), 2u);
    // The first requests were superseded: their late replies load nothing twice over.
    backend->DeliverAll();
    EXPECT_TRUE(ads->interstitialLoaded());
}

TEST_F(AdsTest, AnUnreachableAdvertServiceShowsNothingAndTheGameGoesOn) {
    // Set while Boot's two requests are still held, so their replies fail as well.
    backend->advertError = BackendError::Unreachable;
    backend->DeliverAll();
    EXPECT_FALSE(ads->interstitialLoaded());
    // Each round finds nothing loaded, asks again and fails again. Several rounds show that a
    // failure leaves behind nothing that blocks or piles up.
    for (int i = 0; i < 3; ++i) {
        ads->ShowInterstitial();
        ads->ShowRewardBasedVideo();
        backend->DeliverAll();
        Frame();
    }
    EXPECT_EQ(interstitial(), nullptr);
    EXPECT_EQ(video(), nullptr);
    EXPECT_EQ(GameObject::Find("InterstitialAd"), nullptr) << "no backdrop left to swallow taps";
    // The menu's video button says why nothing plays.
    mainmenu::BuildTips(ui::CreateCanvas("Menu"));
    Frame();
    ads->ShowRewardedVideo();
    ASSERT_TRUE(UI_TipsUI::instance());
    EXPECT_EQ(UI_TipsUI::instance()->text->text(), AdsController::kVideoNotReadyTip);
    // The screen that asked loads its next scene as if no advert existed.
    EXPECT_TRUE(engine_->scenes().LoadScene("Level"));
    Frame();
    EXPECT_EQ(engine_->scenes().GetActiveScene().name, "Level");
    // And once the service answers again, adverts come back.
    backend->advertError = BackendError::None;
    // This show has nothing loaded and merely asks; the delivery then loads the advert, and the
    // second show puts it up.
    ads->ShowInterstitial();
    backend->DeliverAll();
    ads->ShowInterstitial();
    EXPECT_NE(interstitial(), nullptr);
}

TEST_F(AdsTest, ASecondControllerRemovesItselfAndTheFirstStays) {
    GameObject* other = GameObject::Create("SceneAds");
    other->AddComponent<AdsController>();
    // The handle turns false once the object is destroyed, while the raw pointer `other` must not
    // be touched after the next frame.
    const Handle<GameObject> second(other);
    Frame();
    EXPECT_EQ(AdsController::instance.get(), ads);
    EXPECT_EQ(AdvertLink::current(), ads);
    EXPECT_FALSE(second) << "the second controller's object is gone";
}

TEST_F(AdsTest, RepliesThatArriveAfterTheControllerIsGoneAreDropped) {
    // Nothing has been delivered since Boot, so its load requests are still out. Without them the
    // test would prove nothing.
    ASSERT_GT(backend->held(), 0u);
    engine_->world().Destroy(ads->gameObject());
    // The destruction is carried out during the tick; delivering before it would still reach a
    // live controller.
    Frame();
    backend->DeliverAll();  // must not touch the dead controller
    EXPECT_EQ(AdvertLink::current(), nullptr);
}

TEST_F(AdsTest, TheNativePanelFillsItsCardOnTheFrameAfterTheAdvertLoads) {
    Transform* canvas = ui::CreateCanvas("Host");
    GameObject* host = GameObject::Create("LoseScreen");
    host->AddComponent<RectTransform>();
    host->transform()->SetParent(canvas, false);
    // The panel is built under an inactive host that is then switched on, so the request counted
    // below comes from a panel that began hidden.
    host->SetActive(false);
    NativeAdPanel* panel = NativeAdPanel::Build(host->transform(), 240);
    host->SetActive(true);
    Frame();
    ASSERT_EQ(backend->Count("ad native"), 1u);
    EXPECT_FALSE(panel->adNativePanel->activeSelf()) << "hidden until an advert is shown";
    while (backend->held() > 1) backend->Deliver();  // the controller's own loads
    // Three replies were held: the controller's two, let through by the loop, and the panel's,
    // which was asked for last.
    backend->Deliver();
    EXPECT_FALSE(panel->adNativePanel->activeSelf()) << "the reply only stores the advert";
    Frame();
    EXPECT_TRUE(panel->adNativePanel->activeSelf());
    EXPECT_EQ(panel->adHeadline->text(), "Spin the fortune wheel");
    EXPECT_EQ(panel->adCallToAction->text(), "Spin");
    EXPECT_EQ(panel->bodytext->text(), "A free spin waits every day.");
}

TEST_F(AdsTest, ANativeAdvertArrivingAfterItsScreenIsGoneIsDropped) {
    GameObject* host = GameObject::Create("LoseScreen");
    Transform* canvas = ui::CreateCanvas("Host");
    host->AddComponent<RectTransform>();
    host->transform()->SetParent(canvas, false);
    NativeAdPanel::Build(host->transform(), 240);
    Frame();
    ASSERT_EQ(backend->Count("ad native"), 1u);
    engine_->scenes().LoadScene("Level");  // the match scene and its screens go
    Frame();
    // Capturing starts after the load, so the message can only come from the late reply delivered
    // next.
    test::LogCapture log;
    backend->DeliverAll();
    Frame();
    EXPECT_FALSE(log.Contains(spdlog::level::info, "Native Ads Loaded")) << "the dead panel was not reached";
}

TEST(AdvertArt, OnlyHouseArtNamesAreLookedUpAndAnUnknownPictureFallsBackToTheKinds) {
    struct Case {
        const char* image;
        bool house;
    };
    // A name needs the exact lower-case prefix "house/" with something after it. The dots and
    // slash of "../" and the space are refused, so a creative cannot name a resource outside its
    // own folder.
    const Case cases[] = {{"house/range_night", true}, {"house/wheel_card2", true},   {"house/", false},
                          {"house/../prefs", false},   {"House/range_night", false}, {"UI/coin", false},
                          {"house/range night", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(ads::IsHouseArtName(c.image), c.house) << c.image;

    // CreativeSprite reads resources through the current engine, so this test makes one of its own
    // without preferences or scenes.
    Engine engine{Engine::Options{}};
    engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
    AdvertCreative creative;
    creative.kind = AdvertKind::Rewarded;
    creative.image = "house/wind_video";
    ASSERT_NE(ads::CreativeSprite(creative), nullptr);
    EXPECT_EQ(ads::CreativeSprite(creative)->name(), "wind_video");
    creative.image = "house/no_such_picture";
    ASSERT_NE(ads::CreativeSprite(creative), nullptr);
    EXPECT_EQ(ads::CreativeSprite(creative)->name(), "coins_video") << "the rewarded kind's own art";
    creative.image = "UI/coin";  // art that exists, but is not a creative's
    ASSERT_NE(ads::CreativeSprite(creative), nullptr);
    EXPECT_EQ(ads::CreativeSprite(creative)->name(), "coins_video");
}

}  // namespace
}  // namespace vantor
