// The online manager's guest login against the real server on loopback: what a new device,
// a returning account with and without its first record, and the version check send and
// leave on the server; and the login watchdog on the frames' clock.
#include <deque>
#include <functional>

#include "OnlineTestSupport.h"
#include "online/MyPlayerData.h"
#include "online/OnlineManager.h"
#include "online/UpdateNoticeLink.h"
#include "screens/UserDataLink.h"
#include "support/LogCapture.h"

namespace vantor::test {
namespace {

using namespace std::chrono_literals;
using Fields = std::map<std::string, std::string>;

// The tests need to know the id in advance: they log in with it to prepare an account before the
// manager starts and to read the account afterwards.
constexpr const char* kDevice = "3f0a1e55-2b7c-4d19-9e08-51c6a2f4b7d3";

// Stands in the BackendApi slot in front of the real client: records what the game asks for,
// and can hold every reply and let them through in reverse, so the world sees the least
// friendly order.
class RecordingBackend final : public Component, public BackendApi {
public:
    // The real client that does the work. It has to be set before the manager makes its first
    // call, since nearly every method forwards to it without a check.
    BackendApi* inner = nullptr;
    // Call names in the order the game made them. Leaderboard and advert calls are forwarded
    // without being noted.
    std::vector<std::string> calls;
    std::vector<Fields> writes;
    bool hold = false;
    bool failReads = false;  // user-data reads answer 500
    // Calls whose reply has not reached the game yet. A held reply still counts, so zero means the
    // game has heard everything that went through Pass or PassDone.
    int inFlight = 0;

    void Awake() override { BackendApi::Register(this, this); }
    void OnDestroy() override { BackendApi::Unregister(this); }
    // Held replies A, B, C run as C, B, A. The list is swapped out first because a reply may set
    // off a call whose own reply is then held: adding to the vector being walked would invalidate
    // its iterators. Such newcomers wait for the next release.
    void ReleaseReversed() {
        std::vector<std::function<void()>> now;
        now.swap(held_);
        for (auto it = now.rbegin(); it != now.rend(); ++it) (*it)();
    }
    std::size_t held() const { return held_.size(); }

    void LoginWithCustomId(const std::string& id, bool create, Reply<LoginResult> reply) override {
        calls.push_back("Login");
        inner->LoginWithCustomId(id, create, Pass(std::move(reply)));
    }
    bool isLoggedIn() const override { return inner->isLoggedIn(); }
    const std::string& accountId() const override { return inner->accountId(); }
    void SetDisplayName(const std::string& name, Done done) override {
        calls.push_back("SetDisplayName");
        inner->SetDisplayName(name, PassDone(std::move(done)));
    }
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>& data, UserDataPermission p,
                        Done done) override {
        // Private writes get a name of their own, so counting "UpdateUserData" counts the public
        // ones alone. Both kinds are kept in writes.
        calls.push_back(p == UserDataPermission::Public ? "UpdateUserData" : "UpdateUserData(private)");
        Fields f;
        // An empty optional asks for the key's removal; it is recorded as a visible word so that
        // it cannot be mistaken for an empty value.
        for (const auto& [k, v] : data) f[k] = v.value_or("<removed>");
        writes.push_back(f);
        inner->UpdateUserData(data, p, PassDone(std::move(done)));
    }
    void GetUserData(const std::string& id, Reply<UserData> reply) override {
        calls.push_back("GetUserData");
        if (failReads) {
            // The error is posted to the main queue, so it arrives after the call has returned, as
            // a network reply would. It goes round Pass and is therefore neither held nor counted
            // in inFlight.
            engine().mainThreadQueue()->Post([reply] { reply(BackendStatus{BackendError::Server, 500, "storage"}, {}); });
            return;
        }
        inner->GetUserData(id, Pass(std::move(reply)));
    }
    void GetTitleData(Reply<std::map<std::string, std::string>> reply) override {
        calls.push_back("GetTitleData");
        inner->GetTitleData(Pass(std::move(reply)));
    }
    void UpdateStatistics(const std::map<std::string, std::int64_t>& s, Done done) override {
        calls.push_back("UpdateStatistics");
        inner->UpdateStatistics(s, PassDone(std::move(done)));
    }
    void GetLeaderboard(const std::string& s, int a, int b, Reply<std::vector<LeaderboardEntry>> r) override {
        inner->GetLeaderboard(s, a, b, Pass(std::move(r)));
    }
    void GetLeaderboardAround(const std::string& s, const std::string& id, int m,
                              Reply<std::vector<LeaderboardEntry>> r) override {
        inner->GetLeaderboardAround(s, id, m, Pass(std::move(r)));
    }
    void GetRealtimeToken(const std::string& appId, Reply<std::string> reply) override {
        calls.push_back("GetRealtimeToken");
        inner->GetRealtimeToken(appId, Pass(std::move(reply)));
    }
    void GetAdvert(AdvertKind k, Reply<AdvertCreative> r) override { inner->GetAdvert(k, Pass(std::move(r))); }
    void CompleteRewardedView(const std::string& v, Reply<bool> r) override {
        inner->CompleteRewardedView(v, Pass(std::move(r)));
    }
    bool internetReachable() const override { return inner->internetReachable(); }

private:
    // Wraps a reply so that it can be counted and held. Status and value are copied into the
    // delivery because the references may be gone by the time a held reply runs. The wrapper keeps
    // a pointer to this component, which must outlive the calls it has forwarded.
    template <class T>
    Reply<T> Pass(Reply<T> reply) {
        ++inFlight;
        return [this, reply](const BackendStatus& s, const T& value) {
            auto deliver = [this, reply, s, value] {
                // The count drops before the reply runs, so a call made from inside the reply is
                // counted on its own and inFlight does not fall to zero after it has started.
                --inFlight;
                reply(s, value);
            };
            // The flag is read when the reply arrives, not when the call was made, so setting hold
            // also catches calls already under way.
            if (hold)
                held_.push_back(deliver);
            else
                deliver();
        };
    }
    // The same wrapping for calls that answer with a status and no value.
    Done PassDone(Done done) {
        ++inFlight;
        return [this, done](const BackendStatus& s) {
            auto deliver = [this, done, s] {
                --inFlight;
                done(s);
            };
            if (hold)
                held_.push_back(deliver);
            else
                deliver();
        };
    }
    std::vector<std::function<void()>> held_;
};

// The menu's update notice, counted.
class CountingNotice final : public Component, public UpdateNoticeLink {
public:
    int shown = 0;
    void Awake() override { UpdateNoticeLink::Register(this, this); }
    // Gives the slot back, so between one menu and the next there is no notice to open; the
    // version tests depend on that gap.
    void OnDestroy() override { UpdateNoticeLink::Unregister(this); }
    void ShowUpdateNotice() override { ++shown; }
};

// The usual order is StartServer, then the profile, then StartManager, because the manager's login
// begins by itself and reads all three: backend, profile and stored device id. Settle then waits
// for the calls to run out.
struct LoginTest : OnlineFixture {
    std::unique_ptr<TestBackend> server;
    HttpBackendApi* api = nullptr;
    RecordingBackend* recorder = nullptr;

    // The tweak goes to the test server as it is built, so title data or the session length can
    // differ from test to test.
    void StartServer(std::function<void(backend::BackendConfig&)> tweak = {}) {
        server = std::make_unique<TestBackend>(std::move(tweak));
        api = MakeApi(UrlOf(*server), {.alwaysReachable = true});
        // Created after the real client, to stand in front of it; without its inner pointer set at
        // once, the first login would have nowhere to go.
        recorder = GameObject::Create("Recorder")->AddComponent<RecordingBackend>();
        recorder->inner = api;
    }
    void TearDown() override { server.reset(); }

    // The profile a returning player has built up.
    void PlayedSomeBattles() {
        // The numbers 1234, 4, 9, 7 and 3 all differ, so a value sent under the wrong key cannot
        // pass unnoticed.
        PlayerDataManager& p = Profile();
        p.ProfileName("Sharp Eye");
        p.gold(1234);
        p.TotalbattleComplete(4);
        p.TotalbattlePlayed(9);
        p.Rank(7);
        p.ProfileId(3);
    }
    OnlineManager* StartManager() {
        // The id is stored before the manager exists, so its first login already uses the account
        // the tests know.
        engine.prefs().SetString("unique_identifier", kDevice);
        return GameObject::Create("OnlineManager")->AddComponent<OnlineManager>();
    }
    // Until every call the login set off has been answered.
    void Settle() {
        // Before the first login nothing is in flight either, so the list of calls must be
        // non-empty too, or the wait would end before it began. When replies are held, each pass
        // lets out those gathered so far. A failed ASSERT leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(TickUntil([&] {
            if (recorder->hold) recorder->ReleaseReversed();
            return recorder->inFlight == 0 && recorder->held() == 0 && !recorder->calls.empty();
        }));
        // A reply can lead to a further call a frame later, so a few frames are run and then
        // whatever they started is waited for.
        Frames(3);  // anything the last replies set off
        ASSERT_TRUE(TickUntil([&] { return recorder->inFlight == 0; }));
    }
    // The account's user data as the server holds it, read with a login of our own.
    Fields StoredData(const std::string& customId = kDevice) {
        // Goes to the server directly and not through the recorder, so the lookup adds nothing to
        // the recorded calls.
        auto login = server->LoginAs(customId);
        Json body = server->Get("/v1/userdata/" + login.accountId, login.ticket).json();
        Fields f;
        for (const auto& [key, record] : body["data"].items()) f[key] = record["value"].get<std::string>();
        return f;
    }
    int CountOf(const std::string& call) const {
        // Compares whole names, so "UpdateUserData" does not match the private variant.
        return static_cast<int>(std::count(recorder->calls.begin(), recorder->calls.end(), call));
    }
};

TEST_F(LoginTest, EachKindOfAccountSendsOneWriteWhereTheSnapshotWinsOverTheFirstRecord) {
    struct Case {
        const char* name;
        bool accountExists;
        bool hasFirstRecord;
        bool expectRead;         // the first-record check
        bool expectFirstRecord;  // the write carries the first record's keys
        bool expectName;         // the write carries "PlayerName"
    };
    // A new device needs no check and gets first record, name and snapshot together. A returning
    // account is read first: with a first record it gets the snapshot alone, without one it also
    // gets the first record but no name, so its stored name survives.
    const Case cases[] = {
        {"NewDevice", false, false, false, true, true},
        {"ReturningWithItsFirstRecord", true, true, true, false, false},
        {"ReturningWithoutAFirstRecord", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer();
        if (c.accountExists) {
            auto login = server->LoginAs(kDevice);
            // The old name and rank differ from the profile's "Sharp Eye" and 7, so the values
            // left at the end tell which write they came from.
            Fields before{{"PlayerName", "Old Name"}, {"Rank", "2"}};
            if (c.hasFirstRecord) before["TitleFirstLogin"] = "1";
            Json data = Json::object();
            for (const auto& [k, v] : before) data[k] = v;
            ASSERT_EQ(server->Post("/v1/userdata", Json{{"data", data}, {"permission", "public"}}.dump(), login.ticket).status,
                      200);
        }
        PlayedSomeBattles();
        recorder->hold = true;  // every reply held, then let through newest first
        test::LogCapture log;
        OnlineManager* manager = StartManager();
        Settle();

        EXPECT_FALSE(manager->AccountId.empty());
        EXPECT_EQ(manager->AccountId, api->accountId());
        EXPECT_EQ(CountOf("Login"), 1);
        EXPECT_EQ(CountOf("SetDisplayName"), 1);
        EXPECT_EQ(CountOf("GetUserData"), c.expectRead ? 1 : 0);
        EXPECT_EQ(CountOf("GetRealtimeToken"), 1);
        EXPECT_FALSE(manager->authToken.empty()) << "the realtime token was kept";
        // Stops here if nothing was written, because the next line takes the first element.
        ASSERT_EQ(CountOf("UpdateUserData"), 1) << "first record and snapshot go up as one write";
        const Fields& wrote = recorder->writes[0];
        // The snapshot: the profile's values, as decimal text, always.
        const Fields snapshot{{"LoggedType", "Guest"}, {"TotalEarnings", "1234"}, {"TwoPlayerWins", "4"},
                              {"GamesPlayed", "9"},    {"Rank", "7"},             {"AvatarIndex", "3"}};
        for (const auto& [k, v] : snapshot) EXPECT_EQ(wrote.count(k) ? wrote.at(k) : "<none>", v) << k;
        EXPECT_EQ(wrote.count("TitleFirstLogin") ? wrote.at("TitleFirstLogin") : "<none>",
                  c.expectFirstRecord ? "1" : "<none>");
        EXPECT_EQ(wrote.count("FortuneWheelLastFreeTime"), c.expectFirstRecord ? 1u : 0u);
        EXPECT_EQ(wrote.count("PlayerName") ? wrote.at("PlayerName") : "<none>", c.expectName ? "Sharp Eye" : "<none>");
        // The message belongs to an existing account found without its first record; a new device
        // gets the record without it.
        EXPECT_EQ(log.Count(spdlog::level::info, "First login for this title. Set initial data"),
                  c.accountExists && !c.hasFirstRecord ? 1u : 0u);
        EXPECT_EQ(log.Count(spdlog::level::info, "Title Display name updated successfully"), 1u);
        EXPECT_EQ(engine.prefs().GetString("LoggedType"), "Guest");

        // What the server ends with: the snapshot over the first record over what was there.
        const Fields stored = StoredData();
        EXPECT_EQ(stored.at("Rank"), "7") << "never the first record's 5000";
        EXPECT_EQ(stored.at("AvatarIndex"), "3");
        EXPECT_EQ(stored.at("TitleFirstLogin"), "1");
        EXPECT_EQ(stored.at("PlayerName"), c.accountExists ? "Old Name" : "Sharp Eye");

        // Each row builds its own server, recorder and manager, so the objects are destroyed and
        // given a frame while the server they talk to still exists.
        engine.world().DestroyAll();
        Frames(1);
        server.reset();
    }
}

TEST_F(LoginTest, AFailedFirstRecordCheckStillPublishesTheSnapshot) {
    StartServer();
    server->LoginAs(kDevice);  // an account that exists
    PlayedSomeBattles();
    // The check reads the account's data; a server that fails it must not cost the player
    // the snapshot.
    recorder->failReads = true;
    test::LogCapture log;
    OnlineManager* manager = StartManager();
    ASSERT_TRUE(TickUntil([&] { return !manager->AccountId.empty(); }));
    ASSERT_TRUE(TickUntil([&] { return recorder->inFlight == 0; }));
    EXPECT_EQ(CountOf("UpdateUserData"), 1);
    EXPECT_EQ(recorder->writes.at(0).at("Rank"), "7");
    // A failed read does not tell whether the record exists, and writing one anyway could
    // overwrite an existing record with starting values.
    EXPECT_EQ(recorder->writes.at(0).count("TitleFirstLogin"), 0u) << "unknown whether it had one: left alone";
    // The word "storage" is the message of the error that the recorder posted in place of the
    // read.
    EXPECT_TRUE(log.Contains(spdlog::level::info, "Data updated error storage"));
}

TEST_F(LoginTest, TheVersionCheckOpensTheNoticeOnlyForAnotherVersionAndOncePerMenu) {
    struct Case {
        const char* name;
        std::optional<std::string> version;  // the server's title data; nullopt: none
        int shown;
        const char* logged;
    };
    const std::string ours = engine.application().version;
    // Any difference in the text should count: the third row only adds ".1" to the game's own
    // version. A server without a version is no reason for a notice.
    const Case cases[] = {
        {"Equal", ours, 0, "version: "},
        {"Missing", std::nullopt, 0, "No version"},
        {"Different", ours + ".1", 1, "version: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer([&](backend::BackendConfig& config) {
            // Cleared first, so the row named Missing has no version even if the configuration
            // comes with title data of its own.
            config.titleData.clear();
            if (c.version) config.titleData["version"] = *c.version;
        });
        Profile();
        // The menu is there before the manager starts, so the version reply finds a notice to
        // open.
        auto* menu = GameObject::Create("Menu")->AddComponent<CountingNotice>();
        test::LogCapture log;
        OnlineManager* manager = StartManager();
        Settle();
        EXPECT_EQ(CountOf("GetTitleData"), 1);
        EXPECT_EQ(menu->shown, c.shown);
        // The flag stays set after the notice has been shown; it is what the next menu's notice
        // depends on.
        EXPECT_EQ(manager->updateAvailable(), c.shown > 0);
        EXPECT_TRUE(log.Contains(spdlog::level::info, c.logged));
        Frames(5);
        EXPECT_EQ(menu->shown, c.shown) << "not again on the same menu";

        // The menu of the next return from a match shows it again.
        engine.world().Destroy(menu->gameObject());
        Frames(1);
        auto* nextMenu = GameObject::Create("Menu")->AddComponent<CountingNotice>();
        // One frame is enough for the manager to notice the new menu, without another request to
        // the server.
        Frames(1);
        EXPECT_EQ(nextMenu->shown, c.shown);

        engine.world().DestroyAll();
        Frames(1);
        server.reset();
    }
}

TEST_F(LoginTest, AVersionReplyAfterItsMenuIsGoneWaitsForTheNextMenu) {
    StartServer([](backend::BackendConfig& config) { config.titleData = {{"version", "99.0.0"}}; });
    Profile();
    auto* menu = GameObject::Create("Menu")->AddComponent<CountingNotice>();
    recorder->hold = true;
    OnlineManager* manager = StartManager();
    // Let everything through but the title data's reply.
    ASSERT_TRUE(TickUntil([&] {
        // The release comes before the check, so when a released reply sets off the title-data
        // call, the loop ends with that call's own reply not yet let through.
        recorder->ReleaseReversed();
        return CountOf("GetTitleData") == 1;
    }));
    // When as many replies are held as calls are in flight, every answer has arrived and waits in
    // the recorder, the title data's among them.
    ASSERT_TRUE(TickUntil([&] { return recorder->held() > 0 && recorder->inFlight == static_cast<int>(recorder->held()); }));
    // The menu goes while the reply is still held; Settle then lets it through with no notice
    // registered to receive it.
    engine.world().Destroy(menu->gameObject());
    Frames(1);
    Settle();
    EXPECT_TRUE(manager->updateAvailable());
    auto* next = GameObject::Create("Menu")->AddComponent<CountingNotice>();
    Frames(1);
    EXPECT_EQ(next->shown, 1);
}

TEST_F(LoginTest, ExpiredTicketsAreRenewedByOneFreshLoginAndTheCallsGoThrough) {
    StartServer([](backend::BackendConfig& config) { config.sessionTtlSeconds = 1; });
    Profile();
    OnlineManager* manager = StartManager();
    Settle();
    ASSERT_TRUE(manager->isLoggedIn());
    // With a lifetime of 1 s, a pause just over one second could leave the clock only one whole
    // second on, right at the limit. After 2.1 s at least two whole seconds have been counted,
    // wherever in a second the ticket was issued.
    std::this_thread::sleep_for(2100ms);  // the server counts whole seconds of the wall clock
    // Capturing starts after the first login, so the messages counted below come from the renewal
    // alone.
    test::LogCapture log;
    int ok = 0;
    for (int i = 0; i < 2; ++i)
        UserDataLink::current()->UpdateUserData({{"PlayerName", "After Expiry " + std::to_string(i)}});
    // Sent to the client directly, past the recorder, so inFlight does not cover it and ok has to
    // tell when it was answered.
    api->GetTitleData([&](const BackendStatus& s, const auto&) { ok += s.ok(); });
    ASSERT_TRUE(TickUntil([&] { return ok == 1 && recorder->inFlight == 0; }));
    // Several calls meet the expired session together, yet they must share one new login rather
    // than start one each.
    EXPECT_EQ(log.Count(spdlog::level::info, "logging in again"), 1u);
    EXPECT_EQ(log.Count(spdlog::level::info, "Data updated successfull"), 2u);
    // The second write has to remain the last one: a renewal that sent the waiting calls out of
    // order would leave "After Expiry 0".
    EXPECT_EQ(StoredData().at("PlayerName"), "After Expiry 1");
}

// ---- The watchdog, on the frames' clock, with a backend whose answers the test gives.

class ScriptedLogins final : public Component, public BackendApi {
public:
    bool reachable = true;
    int logins = 0;
    // Login replies not answered yet, oldest first; they stay here until a test calls Answer.
    std::deque<Reply<LoginResult>> pending;
    std::string account;

    void Awake() override { BackendApi::Register(this, this); }
    void OnDestroy() override { BackendApi::Unregister(this); }
    // Answers the oldest waiting login, so at least one must be pending. The reply is moved out
    // and removed before it runs, because it may start another login that adds to the queue.
    void Answer(bool ok) {
        auto reply = std::move(pending.front());
        pending.pop_front();
        // Set before the reply runs, so isLoggedIn and accountId already agree with the result
        // while the manager handles it.
        if (ok) account = "06B7CAA93BDABA0C";
        reply(ok ? BackendStatus{} : BackendStatus{BackendError::Unreachable, 0, "no route"},
              LoginResult{ok ? account : "", false});
    }
    void LoginWithCustomId(const std::string&, bool, Reply<LoginResult> reply) override {
        ++logins;
        pending.push_back(std::move(reply));
    }
    bool isLoggedIn() const override { return !account.empty(); }
    const std::string& accountId() const override { return account; }
    bool internetReachable() const override { return reachable; }
    // What a login sets off is not under test here: those calls are never answered.
    void SetDisplayName(const std::string&, Done) override {}
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>&, UserDataPermission, Done) override {}
    void GetUserData(const std::string&, Reply<UserData>) override {}
    void GetTitleData(Reply<std::map<std::string, std::string>>) override {}
    void UpdateStatistics(const std::map<std::string, std::int64_t>&, Done) override {}
    void GetLeaderboard(const std::string&, int, int, Reply<std::vector<LeaderboardEntry>>) override {}
    void GetLeaderboardAround(const std::string&, const std::string&, int, Reply<std::vector<LeaderboardEntry>>) override {}
    void GetRealtimeToken(const std::string&, Reply<std::string>) override {}
    void GetAdvert(AdvertKind, Reply<AdvertCreative>) override {}
    void CompleteRewardedView(const std::string&, Reply<bool>) override {}
};

struct WatchdogTest : OnlineFixture {
    // Built as a member, before SetUp creates the manager, so the manager finds this backend in
    // the slot from its first frame.
    ScriptedLogins* backend = GameObject::Create("Backend")->AddComponent<ScriptedLogins>();
    OnlineManager* manager = nullptr;
    void SetUp() override {
        Profile();
        manager = GameObject::Create("OnlineManager")->AddComponent<OnlineManager>();
    }
    // Game-clock seconds in frames of 0.1 s; failed logins are answered as they come.
    void Run(float seconds, bool failLogins = true) {
        // Ten frames a second; the added 0.5 rounds to the nearest frame, so 14.8 s gives 148
        // frames even if the float product falls just short. With failLogins off, logins stay
        // pending for the test to answer.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) {
            engine.Tick(0.1);
            while (failLogins && !backend->pending.empty()) backend->Answer(false);
        }
    }
};

TEST_F(WatchdogTest, WithoutAnAccountItLogsInEvery15SecondsOfTheGameClock) {
    Run(0.1f);
    EXPECT_EQ(backend->logins, 1) << "the first frame logs in";
    // 14.8 s after the first login is still too early, and 0.4 s more makes 15.2. The margin of
    // 0.2 s on either side keeps frame rounding out of the result.
    Run(14.8f);
    EXPECT_EQ(backend->logins, 1);
    Run(0.4f);
    EXPECT_EQ(backend->logins, 2);
    Run(15.2f);
    EXPECT_EQ(backend->logins, 3);
}

TEST_F(WatchdogTest, PausedGameTimeDelaysTheRetry) {
    Run(0.1f);
    // At scale 0 the 300 frames of the next run still tick, but game time does not move, so none
    // of those 30 s may count towards the wait.
    engine.time().timeScale(0);
    Run(30);
    EXPECT_EQ(backend->logins, 1) << "the game clock stood still";
    engine.time().timeScale(1);
    Run(15.2f);
    EXPECT_EQ(backend->logins, 2);
}

TEST_F(WatchdogTest, WithoutInternetItWaitsAndAWaitAlreadyStartedKeepsItsStart) {
    Run(5);  // the wait started on the first frame
    backend->reachable = false;
    Run(40);
    EXPECT_EQ(backend->logins, 1) << "nothing while the internet is gone";
    backend->reachable = true;
    // Some 45 s have passed since the wait began, so a single frame is enough; a wait begun anew
    // would need another 15 s. The missed intervals are not made up for: one login follows, not
    // three.
    Run(0.1f);
    EXPECT_EQ(backend->logins, 2) << "more than 15 s since the wait began";
}

TEST_F(WatchdogTest, OnceLoggedInItStops) {
    // The first login is left unanswered so that the next line can let it succeed.
    Run(0.1f, false);
    backend->Answer(true);
    // Long enough for several retries of 15 s each, had the watchdog gone on.
    Run(60);
    EXPECT_EQ(backend->logins, 1);
    EXPECT_EQ(manager->AccountId, "06B7CAA93BDABA0C");
    EXPECT_EQ(manager->_starttimer, 0);
}

TEST_F(WatchdogTest, OneLoginInFlightAtATimeWhateverAsksForIt) {
    Run(0.1f, false);
    ASSERT_EQ(backend->logins, 1);
    manager->GuestLogin();  // the login panel's button
    // 20 s is past the 15 s retry, so the watchdog is due here and has to hold back because of the
    // login still pending.
    Run(20, false);         // and the watchdog
    EXPECT_EQ(backend->logins, 1) << "the first has not answered yet";
    backend->Answer(false);
    // A login asked for by hand need not wait out the retry interval; the failed answer alone
    // makes room for it.
    manager->GuestLogin();
    EXPECT_EQ(backend->logins, 2) << "once it answered, a new one may start";
}

TEST_F(WatchdogTest, ALoginAnsweredAfterTheManagerIsGoneChangesNothing) {
    Run(0.1f, false);
    engine.world().Destroy(manager->gameObject());
    Run(0.1f, false);
    // The backend outlives the manager and still holds its reply, so this runs a callback whose
    // owner is gone. It has to notice that and do nothing.
    backend->Answer(true);  // must not reach the dead manager
    // Both ways of reaching the manager must be empty, and the late success must not have filled
    // either again.
    EXPECT_EQ(OnlineManager::instance.get(), nullptr);
    EXPECT_EQ(OnlineLobby::current(), nullptr);
}

}  // namespace
}  // namespace vantor::test
