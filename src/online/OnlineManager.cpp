/*
 * Takes the game from a guest login to published player data, a realtime token and a version
 * check. Start() asks for the login; its reply sets AccountId, uploads a snapshot of the local
 * profile and requests the token. The token's arrival starts the leaderboard upload, or the title
 * data request directly when there are no leaderboards. Update() runs beside this chain, repeating
 * the login while AccountId is empty and opening the update notice once a menu exists. Replies
 * hold a Handle to the manager or capture nothing of it, so a late one cannot touch a destroyed
 * object.
 */
#include "online/OnlineManager.h"

#include <spdlog/spdlog.h>

#include "online/BackendApi.h"
#include "online/StaticStrings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "profile/PlayerDataManager.h"
#include "online/OnlineLeaderboards.h"
#include "screens/LeaderboardLink.h"
#include "online/UpdateNoticeLink.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDownloader.h"

namespace vantor {

namespace {

constexpr const char* kGuestIdKey = "unique_identifier";
constexpr const char* kLoggedTypeKey = "LoggedType";

// Cuts whitespace from both ends only: " ab " has first 1 and last 2, so two characters are kept.
// Text of nothing but whitespace gives an empty string.
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A random identifier in the 36-character hyphenated lower-case form. The boot makes the
// device's; this one is only for a store whose key was deleted under a running game.
std::string NewGuid(Random& random) {
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 36; ++i) {
        // Hyphens at these positions split the text into groups of 8, 4, 4, 4 and 12 digits.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            id += '-';
        } else if (i == 14) {
            // A random (version 4) UUID has the digit 4 here, and its fourth group begins with 8,
            // 9, a or b, hence the offset of 8 in the next branch.
            id += '4';
        } else if (i == 19) {
            id += hex[8 + random.Range(0, 4)];
        } else {
            id += hex[random.Range(0, 16)];
        }
    }
    return id;
}

}  // namespace

void OnlineManager::Awake() {
    backendTitleId = StaticStrings::BackendTitleID;
    instance = this;
    engine().world().DontDestroyOnLoad(gameObject());
    OnlineLobby::Register(this, this);
    UserDataLink::Register(this, this);
    OnlineMatch::Register(this, this);
    OnlineRoomLink::Register(this, this);
}

void OnlineManager::Start() {
    GuestLogin();
    SetBackgroundTimeout(StaticStrings::realtimeDisconnectTimeoutLong);
    ResetTutnManager();
}

void OnlineManager::OnDestroy() {
    OnlineLobby::Unregister(this);
    UserDataLink::Unregister(this);
    OnlineMatch::Unregister(this);
    OnlineRoomLink::Unregister(this);
    // The stored pointer is used only while it is still the registered API; if another has taken
    // its place, it is just forgotten.
    if (listening_ && RealtimeApi::current() == listening_) listening_->SetListener({});
    listening_ = nullptr;
    // Cleared only if it still names this object, so a manager that has since taken the slot keeps
    // it.
    if (instance.get() == this) instance = nullptr;
}

void OnlineManager::Update() {
    // Comes before the early returns below, so a pending notice can open while offline or already
    // logged in.
    ShowUpdatePanel();
    // The login watchdog.
    if (!internetReachable()) return;
    if (!AccountId.empty()) {
        _starttimer = 0;
        return;
    }
    const float now = engine().time().time();
    // Zero means the timer is not running. If the clock itself reads 0, the next line waits for a
    // later frame to start it.
    if (_starttimer == 0) _starttimer = now;
    if (_starttimer == 0) return;
    // A wait begun at 4 s ends at 19 s. Resetting to zero makes the next frame begin a new wait,
    // so a login that fails again is repeated.
    if (now - _starttimer >= kLoginRetrySeconds) {
        _starttimer = 0;
        GuestLogin();
    }
}

bool OnlineManager::internetReachable() const {
    const BackendApi* api = BackendApi::current();
    return api && api->internetReachable();
}

// Needs both the account id kept here and the backend's own login state; either one alone is not
// enough.
bool OnlineManager::isLoggedIn() const {
    const BackendApi* api = BackendApi::current();
    return !AccountId.empty() && api && api->isLoggedIn();
}

void OnlineManager::UpdateUserData(const std::map<std::string, std::string>& data) {
    MyPlayerData().UpdateUserData(data);
}

void OnlineManager::GuestLogin() {
    if (loginInFlight_) {
        spdlog::info("guest login already under way");
        return;
    }
    BackendApi* api = BackendApi::current();
    if (!api) {
        spdlog::info("Error logging in player with custom ID: no backend");
        return;
    }
    PreferenceStore& prefs = engine().prefs();
    std::string id = prefs.GetString(kGuestIdKey, "");
    // An empty stored id counts as missing. The new one is stored before the login is sent, so a
    // retry presents the same identity instead of creating another account.
    if (!prefs.HasKey(kGuestIdKey) || id.empty()) {
        id = NewGuid(engine().random());
        prefs.SetString(kGuestIdKey, id);
    }
    // Set only after the early returns: nothing would clear it if no request went out, and every
    // later login would be dropped.
    loginInFlight_ = true;
    api->LoginWithCustomId(id, true, [self = Handle<OnlineManager>(this)](const BackendStatus& status,
                                                                          const LoginResult& result) {
        if (OnlineManager* live = self.get()) live->OnLogin(status, result);
    });
}

void OnlineManager::OnLogin(const BackendStatus& status, const LoginResult& result) {
    // Cleared on failure too, otherwise the watchdog's next attempt would be refused as already
    // under way.
    loginInFlight_ = false;
    if (!status.ok()) {
        spdlog::info("Error logging in player with custom ID:{}", status.message);
        return;
    }
    BackendApi* api = BackendApi::current();
    if (!api) return;
    const PlayerDataManager& profile = PlayerDataManager::inter();
    AccountId = result.accountId;
    MyPlayerData::Fields snapshot;
    // The player's name joins the user data only for a new account, while the display name below
    // is sent at every login.
    if (result.newlyCreated) snapshot[MyPlayerData::PlayerName] = profile.ProfileName();
    snapshot[MyPlayerData::LoggedTypeKey] = MyPlayerData::kGuest;
    api->SetDisplayName(profile.ProfileName(), [](const BackendStatus& named) {
        if (named.ok())
            spdlog::info("Title Display name updated successfully");
        else
            spdlog::info("Title Display name updated error: {}", named.httpStatus);
    });
    snapshot[MyPlayerData::TotalEarningsKey] = std::to_string(profile.gold());
    snapshot[MyPlayerData::TwoPlayerWinsKey] = std::to_string(profile.TotalbattleComplete());
    snapshot[MyPlayerData::GamesPlayedKey] = std::to_string(profile.TotalbattlePlayed());
    // For a new account this replaces the starting coins that the first record puts under the same
    // key.
    snapshot[MyPlayerData::RankKey] = std::to_string(profile.Rank());
    snapshot[MyPlayerData::AvatarIndexKey] = std::to_string(profile.ProfileId());
    // Both branches end in one upload. A new account needs no lookup, while an existing one is
    // first read to see whether it has its first record.
    if (result.newlyCreated)
        setInitNewAccountData(false, snapshot);
    else
        CheckIfFirstTitleLogin(AccountId, false, std::move(snapshot));
    PreferenceStore& prefs = engine().prefs();
    prefs.SetString(kLoggedTypeKey, MyPlayerData::kGuest);
    prefs.Save();
    // Asked for without waiting for the uploads above, so their failure does not hold back the
    // token.
    GetRealtimeToken();
}

void OnlineManager::CheckIfFirstTitleLogin(const std::string& id, bool fb, MyPlayerData::Fields snapshot) {
    BackendApi* api = BackendApi::current();
    if (!api) return;
    // The snapshot waits for the answer: with or without the first record, it goes up once.
    api->GetUserData(id, [self = Handle<OnlineManager>(this), fb, snapshot = std::move(snapshot)](
                             const BackendStatus& status, const UserData& data) {
        OnlineManager* live = self.get();
        if (!live) return;
        if (!status.ok()) {
            spdlog::info("Data updated error {}", status.message);
            // After a failed read it is unknown whether the first record exists. Sending the
            // snapshot alone avoids overwriting stored values, such as the free wheel time, with
            // starting ones.
            live->myPlayerData.UpdateUserData(snapshot);
            return;
        }
        // An account can exist without this title's record, so the key's absence decides here, not
        // the newlyCreated flag.
        if (!data.contains(MyPlayerData::TitleFirstLoginKey)) {
            spdlog::info("First login for this title. Set initial data");
            live->setInitNewAccountData(fb, snapshot);
        } else {
            live->myPlayerData.UpdateUserData(snapshot);
        }
    });
}

void OnlineManager::setInitNewAccountData(bool fb, const MyPlayerData::Fields& snapshot) {
    myPlayerData.UpdateUserData(MyPlayerData::Merged(MyPlayerData::InitialUserData(fb), snapshot));
}

void OnlineManager::GetRealtimeToken() {
    BackendApi* api = BackendApi::current();
    if (!api) return;
    api->GetRealtimeToken(Trimmed(StaticStrings::RealtimeAppID),
                          [self = Handle<OnlineManager>(this)](const BackendStatus& status, const std::string& token) {
                              OnlineManager* live = self.get();
                              if (!live) return;
                              if (!status.ok()) {
                                  spdlog::info("{}", status.message);  // OnBackendError
                                  return;
                              }
                              live->OnRealtimeTokenReceived(token);
                          });
}

void OnlineManager::OnRealtimeTokenReceived(const std::string& token) {
    // The room server admits this account by the token; connecting waits for a battle.
    authToken = token;
    // The leaderboard upload runs the version check first, as every later upload does;
    // without the leaderboards the check runs here.
    LeaderboardLink* board = LeaderboardLink::current();
    Handle<OnlineLeaderboards> boards = OnlineLeaderboards::instance();
    // Both are needed: the link starts the upload, and the component holds the hook that runs the
    // version check.
    if (!board || !boards) {
        ClientGetTitleData();
        return;
    }
    // Installed before the upload is requested, since OnlineLeaderboards::UpdateScore calls the
    // hook as its first step. The Handle makes the hook do nothing if this manager goes first.
    boards->versionCheck = [self = Handle<OnlineManager>(this)] {
        if (OnlineManager* live = self.get()) live->ClientGetTitleData();
    };
    board->UpdateScore(0);
}

void OnlineManager::ClientGetTitleData() {
    BackendApi* api = BackendApi::current();
    if (!api) return;
    api->GetTitleData([self = Handle<OnlineManager>(this)](const BackendStatus& status,
                                                           const std::map<std::string, std::string>& data) {
        OnlineManager* live = self.get();
        if (!live) return;
        // A failed request or a missing version entry leaves updateAvailable_ as it was, so a
        // notice already due is not withdrawn.
        if (!status.ok()) {
            spdlog::info("Got error getting titleData:{}", status.message);
            return;
        }
        auto version = data.find("version");
        if (version == data.end()) {
            spdlog::info("No version");
            return;
        }
        spdlog::info("version: {}", version->second);
        // Compares plain text for equality, not for newer or older: "1.4" against "1.4.0" counts
        // as a different version.
        if (version->second != live->engine().application().version) {
            live->updateAvailable_ = true;
            // Forgetting the last menu lets each mismatch found open the notice again, even on the
            // menu that already showed it.
            live->updateShownOn_ = nullptr;
            live->ShowUpdatePanel();
        }
    });
}

void OnlineManager::ShowUpdatePanel() {
    // The reply may come during the boot, or while a match runs: the notice opens on the
    // next menu that exists, once per menu.
    if (!updateAvailable_) return;
    UpdateNoticeLink* menu = UpdateNoticeLink::current();
    Component* owner = UpdateNoticeLink::owner();
    // Update() calls this every frame, so the remembered owner is what keeps the notice from
    // reopening on the same menu. A new menu has a different owner and gets its own.
    if (!menu || updateShownOn_.get() == owner) return;
    updateShownOn_ = owner;
    menu->ShowUpdateNotice();
}

}  // namespace vantor
