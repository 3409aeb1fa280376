/*
 * Puts the menu or the level-lose screen in front of a backend that answers from constants, then
 * steers it to the picture named by the scene. The builder first starts the profile, then puts the
 * sample backend in place, and only then creates the ads controller and asks for the board, so
 * those requests have something to answer them. Each request to the backend queues its reply, and
 * the next Update runs the queue. For the menu pictures, a delayed action opens the advert or the
 * leaderboard once the menu has had a few frames to start.
 */
#include "content/AdvertViewScenes.h"

#include <deque>
#include <functional>
#include <string>

#include "ads/AdsController.h"
#include "ads/NativeAdPanel.h"
#include "content/GameContent.h"
#include "content/SampleSceneSupport.h"
#include "content/MainMenuScene.h"
#include "content/ResultsViewScene.h"
#include "online/BackendApi.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/AvatarManager.h"
#include "screens/LeaderboardService.h"
#include "screens/MenuLayout.h"
#include "screens/PanelsManager.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

// A logged-in backend with one fixed creative of each kind and a fixed board, answering on the
// next frame as the real one answers between frames.
class SampleBackend final : public Component, public BackendApi {
public:
    void Awake() override { BackendApi::Register(this, this); }
    void OnDestroy() override { BackendApi::Unregister(this); }
    void Update() override {
        // The queue is swapped out before it is run, because a reply may make a new request and so
        // push onto replies_, which must not grow while the loop walks it. A request made inside a
        // reply is therefore answered one Update later.
        std::deque<std::function<void()>> due;
        due.swap(replies_);
        for (auto& reply : due) reply();
    }

    // The lambda reads account_ through this when it runs. That holds because the queue belongs to
    // this component, so a waiting reply goes away with it.
    void LoginWithCustomId(const std::string&, bool, Reply<LoginResult> reply) override {
        Later([this, reply] { reply({}, LoginResult{account_, false}); });
    }
    bool isLoggedIn() const override { return true; }
    const std::string& accountId() const override { return account_; }
    // The name is dropped, but done still runs, so a caller that waits for it can go on.
    void SetDisplayName(const std::string&, Done done) override { Later([done] { done({}); }); }
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>&, UserDataPermission, Done done) override {
        Later([done] { done({}); });
    }
    void GetUserData(const std::string&, Reply<UserData> reply) override { Later([reply] { reply({}, {}); }); }
    void GetTitleData(Reply<std::map<std::string, std::string>> reply) override { Later([reply] { reply({}, {}); }); }
    void UpdateStatistics(const std::map<std::string, std::int64_t>&, Done done) override { Later([done] { done({}); }); }
    // Gives the rows from start on, at most max of them and none past the tenth. With start 0 and
    // max 10 the scores run 48, 44 and so on down to 12; a start of 10 or more gives an empty
    // list. start indexes kNames directly, so it must not be negative. The row at kMine carries
    // the account's own id, which marks it as the player's.
    void GetLeaderboard(const std::string&, int start, int max, Reply<std::vector<LeaderboardEntry>> reply) override {
        static const char* const kNames[] = {"Mira Okafor", "Deadeye_77", "Jonas Berg", "Sharpshooter", "Lena Vogt",
                                             "Tariq", "Ana Lima", "Oskar Nyberg", "Kenji Sato", "Priya"};
        std::vector<LeaderboardEntry> entries;
        for (int i = start; i < start + max && i < 10; ++i)
            entries.push_back({i, i == kMine ? account_ : "sample" + std::to_string(i), kNames[i], 48 - 4 * i});
        Later([reply, entries] { reply({}, entries); });
    }
    // Ignores the ids and the count and returns just the player's row: place 5, score 48 - 4 * 5 =
    // 28. The name must match kNames[kMine], so a new kMine needs a new name here too.
    void GetLeaderboardAround(const std::string&, const std::string&, int,
                              Reply<std::vector<LeaderboardEntry>> reply) override {
        const std::vector<LeaderboardEntry> entries{{kMine, account_, "Tariq", 48 - 4 * kMine}};
        Later([reply, entries] { reply({}, entries); });
    }
    void GetRealtimeToken(const std::string&, Reply<std::string> reply) override {
        Later([reply] { reply({}, "sample"); });
    }
    void GetAdvert(AdvertKind kind, Reply<AdvertCreative> reply) override {
        AdvertCreative c;
        c.kind = kind;
        // Each request gets its own id, "sample1", then "sample2". The branches below replace the
        // whole of c and so pass this id along.
        c.viewId = "sample" + std::to_string(++views_);
        c.advertiser = "Vantor";
        if (kind == AdvertKind::Interstitial) {
            c = {c.viewId, kind, "house-range-night", "Night Range is open", "Shoot glowing boards under the stars.",
                 "Play now", "Vantor", "house/range_night", 0, 3};
        } else if (kind == AdvertKind::Rewarded) {
            c = {c.viewId, kind, "house-coins-video", "500 coins for a short show", "Watch to the end to collect.",
                 "Collect", "Vantor", "house/coins_video", 10, 0};
        } else {
            c = {c.viewId, kind, "house-wheel-card", "Spin the fortune wheel", "A free spin waits every day.", "Spin",
                 "Vantor", "house/wheel_card", 0, 0};
        }
        // c is captured by copy, since the local is gone by the time the reply runs.
        Later([reply, c] { reply({}, c); });
    }
    void CompleteRewardedView(const std::string&, Reply<bool> granted) override {
        Later([granted] { granted({}, true); });
    }
    bool internetReachable() const override { return true; }

    // Counted from zero. The builder below also uses it, so that the profile's rank agrees with
    // this row's score.
    static constexpr int kMine = 5;  // the player's place on the sample board

private:
    void Later(std::function<void()> reply) { replies_.push_back(std::move(reply)); }
    std::string account_ = "sample-me";
    int views_ = 0;
    std::deque<std::function<void()>> replies_;
};


}  // namespace

void BuildAdvertViewScene(Engine& engine, const Scene& scene) {
    sample::StartProfile();
    // The samples show fixed creatives and a fixed board, whatever backend the game runs with.
    if (!dynamic_cast<SampleBackend*>(BackendApi::current())) {
        // The cast also gives null when there is no current backend, so that case lands here too.
        // The object outlives scene loads, and a later sample finds it and adds no second one.
        GameObject* backend = GameObject::Create("SampleBackend");
        engine.world().DontDestroyOnLoad(backend);
        backend->AddComponent<SampleBackend>();
    }
    AdsController::Create();
    // Read now, so the board is there when the sample opens it a few frames later.
    LeaderboardService::Create()->FetchLeaderboard();
    // Copied because the opener's lambda runs frames later, when the scene reference may no longer
    // be valid.
    const std::string name = scene.name;
    // This picture needs neither the menu nor the delayed opener. The results builder gets a
    // renamed copy, as the caller's scene is const.
    if (name == "adnative") {
        Scene lose = scene;
        lose.name = "resultslose";
        BuildResultsViewScene(engine, lose);
        if (GameObject* screen = GameObject::Find("UI_LevelLoseUI")) NativeAdPanel::Build(screen->transform(), 240);
        return;
    }
    BuildMainMenuScene(engine, scene);
    // The rank the sample board places the player at.
    PlayerDataManager::inter().Rank(48 - 4 * SampleBackend::kMine);
    auto* opener = GameObject::Create("OpenAfter")->AddComponent<sample::OpenAfterFrames>();
    opener->frames = 4;
    opener->open = [name] {
        // The rating prompt may be due on this start; it would cover what the sample shows.
        if (PanelsManager* panels = PanelsManager::instance.get())
            if (GameObject* rate = panels->panels[PanelsManager::kRatePanel].get()) rate->SetActive(false);
        if (name == "adinterstitial") {
            if (AdsController* ads = AdsController::instance.get()) ads->ShowInterstitial();
        } else if (name == "advideo") {
            sample::Press("LevelSelect/WatchVideo/VideoButton");
        } else if (name == "leaderboardview") {
            // The panel is shown before the press, since the button's path lies inside it.
            if (PanelsManager* panels = PanelsManager::instance.get())
                if (GameObject* p = panels->panels[mainmenu::kSettingsPanel].get()) p->SetActive(true);
            sample::Press("SettingsPanel/Panel/LeaderboardButton");
        }
    };
}

}  // namespace vantor
