#pragma once
// The long-lived online manager: the guest account at the backend and what its login
// publishes (user data, display name), the realtime token, the version check, and the
// per-frame watchdog that logs in again every 15 s while there is no account.
//
// It registers as the lobby's OnlineLobby and the settings panel's UserDataLink. Rooms and
// matchmaking are not here yet: the lobby finds no realtime connection and plays a bot.
//
// One login at a time: a GuestLogin while one is in flight (the watchdog and the login
// button together) is dropped. The first record of a new account and the login's snapshot
// go up as one write, snapshot over first record. Replies that arrive after this object is
// gone are dropped; those that touch a screen check it still exists.
// Lives in the boot scene and survives every scene load. Thread: main thread only.
#include <map>
#include <string>

#include "online/MyPlayerData.h"
#include "online/OnlineLobby.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/UserDataLink.h"

namespace vantor {

class OnlineManager final : public Component, public OnlineLobby, public UserDataLink {
public:
    static constexpr float kLoginRetrySeconds = 15;

    MyPlayerData myPlayerData;
    std::string AccountId;
    std::string authToken;
    std::string backendTitleId;
    float _starttimer = 0;
    static inline Handle<OnlineManager> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GuestLogin() override;
    void CheckIfFirstTitleLogin(const std::string& id, bool fb, MyPlayerData::Fields snapshot);
    void setInitNewAccountData(bool fb, const MyPlayerData::Fields& snapshot);
    void GetRealtimeToken();
    void OnRealtimeTokenReceived(const std::string& token);
    void ClientGetTitleData();
    bool loginInFlight() const { return loginInFlight_; }
    // Title data named a version other than ours; the menu's update panel shows it.
    bool updateAvailable() const { return updateAvailable_; }

    // OnlineLobby.
    bool internetReachable() const override;
    bool isConnected() const override { return false; }
    bool inRoom() const override { return false; }
    void SetMatchUI(Component* owner, MatchingScreen* screen) override;
    void SetBackgroundTimeout(float seconds) override { backgroundTimeout_ = seconds; }
    void JoinRoomAndStartGame() override;
    void ConnectRealtime() override;
    void LeaveRoom() override {}

    // UserDataLink.
    bool isLoggedIn() const override;
    void UpdateUserData(const std::map<std::string, std::string>& data) override;

private:
    void OnLogin(const struct BackendStatus& status, const struct LoginResult& result);
    void ShowUpdatePanel();

    bool loginInFlight_ = false;
    bool updateAvailable_ = false;
    Handle<Component> updateShownOn_;  // the menu the notice last opened on
    Handle<Component> matchOwner_;
    float backgroundTimeout_ = 0;
};

}  // namespace vantor
