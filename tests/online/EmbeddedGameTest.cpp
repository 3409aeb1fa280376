// The whole game, headless, with the backend it starts for itself: the first start logs in to
// the embedded server, the settings panel's Save reaches the server, a restart finds the same
// account; and the menu's new-version panel and video button against a remote server.
#include <sys/stat.h>

#include "BackendTestSupport.h"
#include "content/BackendConnection.h"
#include "content/GameSession.h"
#include "online/HttpBackendApi.h"
#include "online/OnlineManager.h"
#include "platform/ui/InputField.h"
#include "screens/RewardedVideoLink.h"

namespace vantor::test {
namespace {

using namespace std::chrono_literals;
using backend::testing::Json;
using backend::testing::TestBackend;

// A game session with a backend connection. The server answers in real time while the game moves
// in frames, so tests launch and then poll with FramesUntil rather than count frames.
struct OnlineGame : GameSession {
    std::unique_ptr<BackendConnection> connection;

    void TearDown() override {
        // The connection was opened on the engine, so it goes before the base class tears the
        // session down; LaunchOnline drops the two in the same order.
        connection.reset();
        GameSession::TearDown();
    }
    // As the game starts: the backend first (it comes up in the background), then the boot.
    void LaunchOnline(std::optional<std::string> remote = std::nullopt) {
        // A second call acts as a restart. The old connection and engine go first, while the
        // preferences file and the data folder stay on disk, which is what lets the new start find
        // the same account.
        connection.reset();
        engine.reset();
        ResetMatchFields();
        Engine::Options options;
        options.seed = 5;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        connection = BackendConnection::Open(*engine, {.remoteUrl = remote, .dataFolder = folder.Path()});
        // The scenes have to be registered before one can be loaded by name.
        RegisterGameScenes(engine->scenes());
        engine->prefs().SetInt("challengebtn", 1);
        engine->scenes().LoadScene("Boot");
        Frames(40);
    }
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame. The limit is wall-clock time, not game time.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
        }
        return true;
    }
    std::uint16_t Port() const {
        // Takes what follows the last colon, so a base URL ending in ":8080" gives 8080. The URL
        // must name its port, or stoi finds no number and throws.
        const std::string& url = connection->api()->baseUrl();
        return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    }
    // A ticket of this device's account, from a login of our own.
    std::string connectionTicket() {
        // Logs in under the id the game keeps in its preferences and so reaches the same account.
        // The request has no create flag, so callers first wait for the game's own guest login.
        const std::string device = engine->prefs().GetString("unique_identifier");
        auto login = backend::testing::Request(Port(), "POST", "/v1/login/custom", Json{{"customId", device}}.dump()).json();
        return login["ticket"].get<std::string>();
    }
    // The user data the server holds for this device's account, read with a login of our own.
    Json StoredData() {
        // Each call makes two requests, a login for the account id and ticket and then the read,
        // so a poll sees what the server holds now rather than what the client believes.
        const std::string device = engine->prefs().GetString("unique_identifier");
        auto login = backend::testing::Request(Port(), "POST", "/v1/login/custom", Json{{"customId", device}}.dump()).json();
        return backend::testing::Request(Port(), "GET", "/v1/userdata/" + login["accountId"].get<std::string>(), "",
                                         login["ticket"].get<std::string>())
            .json()["data"];
    }
};

TEST_F(OnlineGame, TheFirstStartLogsInToItsOwnServerTheSettingsUploadReachesItAndARestartKeepsTheAccount) {
    LaunchOnline();
    ASSERT_TRUE(connection->embedded());
    // The manager appears some time during the boot, so its instance is tested before it is asked.
    ASSERT_TRUE(FramesUntil([] { return OnlineManager::instance && OnlineManager::instance->isLoggedIn(); }))
        << "the guest login on the embedded server";
    const std::string account = OnlineManager::instance->AccountId;
    EXPECT_TRUE(OnlineManager::instance->internetReachable());
    struct stat secret {};
    ASSERT_EQ(::stat((folder / BackendConnection::kEmbeddedFolder / "token-secret").c_str(), &secret), 0);
    // The mask keeps the permission bits and drops the file type; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(secret.st_mode & 0777, 0600u) << "only the player may read it";

    Tap("TopBar/SettingsButton");
    Tap("SettingsPanel/Panel/AvatarGrid/3");
    Tap("SettingsPanel/Panel/NameField");
    // The field is emptied first, so the name stored in the end comes from the typed text alone.
    // That text has blanks at both ends, and the server must receive it without them.
    Find("SettingsPanel/Panel/NameField")->GetComponent<InputField>()->text("");
    engine->input().QueueText("  Ace Shot  ");
    Frames(1);
    Tap("SettingsPanel/Panel/SaveButton");
    // Save returns before the upload is through, so the server is asked again after each frame
    // until the name is there.
    ASSERT_TRUE(FramesUntil([&] {
        const Json data = StoredData();
        return data.contains("PlayerName") && data["PlayerName"]["value"] == "Ace Shot";
    })) << StoredData().dump();
    const Json data = StoredData();
    EXPECT_EQ(data["AvatarIndex"]["value"], "3");
    EXPECT_EQ(data["PlayerName"]["permission"], "public") << "opponents read it";
    EXPECT_EQ(Active("UpdatePanel"), nullptr) << "the embedded server runs our own version";
    // The login's statistics upload reached the global board: the player ranks on it.
    ASSERT_TRUE(FramesUntil([&] {
        // The statistics are uploaded apart from the user data, so the name having arrived says
        // nothing about the board; it is polled on its own.
        const Json board = backend::testing::Request(Port(), "GET", "/v1/leaderboard/Rank?start=0&max=10", "",
                                                     connectionTicket())
                               .json();
        for (const Json& entry : board["entries"])
            if (entry["accountId"] == account) return true;
        return false;
    })) << "the player is on the Rank board";

    LaunchOnline();
    ASSERT_TRUE(FramesUntil([] { return OnlineManager::instance && OnlineManager::instance->isLoggedIn(); }));
    EXPECT_EQ(OnlineManager::instance->AccountId, account) << "the same database, the same guest";
    EXPECT_EQ(StoredData()["PlayerName"]["value"], "Ace Shot");
}

// Takes the rewarded-video slot and counts the requests instead of playing anything.
class CountingVideo final : public Component, public RewardedVideoLink {
public:
    int shown = 0;
    void Awake() override { RewardedVideoLink::Register(this, this); }
    void ShowRewardedVideo() override { ++shown; }
};

TEST_F(OnlineGame, ANewerVersionOnTheServerOpensTheUpdatePanelWhichTheBackKeyCannotClose) {
    // A version the game itself does not have, so the check finds a difference.
    TestBackend server([](backend::BackendConfig& config) { config.titleData = {{"version", "99.0.0"}}; });
    // The trailing slash is deliberate input: a remote address written that way has to work too.
    LaunchOnline("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_FALSE(connection->embedded());
    ASSERT_TRUE(FramesUntil([&] { return Active("UpdatePanel") != nullptr; }));
    engine->input().QueueBackKey();
    // Enough frames for the key to take effect if anything handled it: neither may the notice
    // close nor the exit panel open behind it.
    Frames(15);
    EXPECT_NE(Active("UpdatePanel"), nullptr);
    EXPECT_EQ(Active("ExitPanel"), nullptr) << "the back key is ignored while the notice shows";
    Tap("UpdatePanel/Panel/LaterButton");
    EXPECT_EQ(Active("UpdatePanel"), nullptr);
    Frames(30);
    EXPECT_EQ(Active("UpdatePanel"), nullptr) << "once per menu";

    // The link is registered when the menu is already open, so the button cannot rely on one
    // looked up when the menu came up.
    auto* video = GameObject::Create("Adverts")->AddComponent<CountingVideo>();
    Tap("LevelSelect/WatchVideo/VideoButton");
    EXPECT_EQ(video->shown, 1);
}

}  // namespace
}  // namespace vantor::test
