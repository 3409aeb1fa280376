#pragma once
// A scripted BackendApi for game-side tests. Every call is recorded and its reply held until
// the test delivers it (Deliver / DeliverAll), so tests choose the order and timing of replies,
// as the main loop would hand them over. Replies still held when the fake is destroyed are
// dropped, as the real service drops them. The server side of the receipts (which views were
// served and which were granted) lives in FakeAdServer, which a test may keep across a
// "restart" of the game.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/BackendApi.h"
#include "platform/core/Component.h"

namespace vantor::test {

struct FakeAdServer {
    int served = 0;
    std::set<std::string> issued, granted;
    std::vector<std::string> completions;  // every receipt asked for, in order
    // Answers a receipt as the real server does: true once per issued view.
    bool Complete(const std::string& viewId) {
        completions.push_back(viewId);
        return issued.contains(viewId) && granted.insert(viewId).second;
    }
};

class FakeBackendApi final : public Component, public BackendApi {
public:
    bool loggedIn = true;
    std::string account = "me-account";
    std::shared_ptr<FakeAdServer> server = std::make_shared<FakeAdServer>();
    // Errors to answer with, per operation; None answers normally.
    BackendError advertError = BackendError::None;
    BackendError receiptError = BackendError::None;
    BackendError statisticsError = BackendError::None;
    BackendError leaderboardError = BackendError::None;
    std::vector<LeaderboardEntry> top, around;
    std::vector<std::map<std::string, std::int64_t>> statisticsSent;
    std::vector<std::string> calls;  // operation names in call order

    void Awake() override { BackendApi::Register(this, this); }
    void OnDestroy() override { BackendApi::Unregister(this); }

    std::size_t held() const { return replies_.size(); }
    // Delivers the oldest held reply; false when none is held.
    bool Deliver() {
        if (replies_.empty()) return false;
        auto reply = std::move(replies_.front());
        replies_.pop_front();
        reply();
        return true;
    }
    // Delivers the newest held reply first (an out-of-order network).
    bool DeliverNewest() {
        if (replies_.empty()) return false;
        auto reply = std::move(replies_.back());
        replies_.pop_back();
        reply();
        return true;
    }
    // Delivers every held reply, including those the replies' own handlers asked for.
    void DeliverAll() {
        while (Deliver()) {
        }
    }

    void LoginWithCustomId(const std::string&, bool, Reply<LoginResult> reply) override {
        calls.push_back("login");
        Hold([this, reply] { reply(Ok(), LoginResult{account, false}); });
    }
    bool isLoggedIn() const override { return loggedIn; }
    const std::string& accountId() const override { return account; }
    void SetDisplayName(const std::string&, Done done) override {
        calls.push_back("displayName");
        Hold([done] { done(Ok()); });
    }
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>&, UserDataPermission,
                        Done done) override {
        calls.push_back("userData");
        Hold([done] { done(Ok()); });
    }
    void GetUserData(const std::string&, Reply<UserData> reply) override {
        calls.push_back("getUserData");
        Hold([reply] { reply(Ok(), UserData{}); });
    }
    void GetTitleData(Reply<std::map<std::string, std::string>> reply) override {
        calls.push_back("titleData");
        Hold([reply] { reply(Ok(), {}); });
    }
    void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics, Done done) override {
        calls.push_back("statistics");
        statisticsSent.push_back(statistics);
        Hold([this, done] { done(Status(statisticsError)); });
    }
    void GetLeaderboard(const std::string& statistic, int start, int max,
                        Reply<std::vector<LeaderboardEntry>> reply) override {
        calls.push_back("top " + statistic + " " + std::to_string(start) + " " + std::to_string(max));
        Hold([this, reply, entries = top] { reply(Status(leaderboardError), entries); });
    }
    void GetLeaderboardAround(const std::string& statistic, const std::string& id, int max,
                              Reply<std::vector<LeaderboardEntry>> reply) override {
        calls.push_back("around " + statistic + " " + id + " " + std::to_string(max));
        Hold([this, reply, entries = around] { reply(Status(leaderboardError), entries); });
    }
    void GetRealtimeToken(const std::string&, Reply<std::string> reply) override {
        calls.push_back("token");
        Hold([reply] { reply(Ok(), "token"); });
    }
    void GetAdvert(AdvertKind kind, Reply<AdvertCreative> reply) override {
        calls.push_back(kind == AdvertKind::Interstitial ? "ad interstitial"
                        : kind == AdvertKind::Rewarded   ? "ad rewarded"
                                                         : "ad native");
        AdvertCreative c;
        if (advertError == BackendError::None) {
            c.kind = kind;
            c.viewId = "view" + std::to_string(++server->served);
            server->issued.insert(c.viewId);
            c.advertiser = "Vantor";
            c.callToAction = "Collect";
            if (kind == AdvertKind::Interstitial) {
                c.id = "house-range-night";
                c.headline = "Night Range is open";
                c.body = "Shoot glowing boards under the stars.";
                c.image = "house/range_night";
                c.closeAfterSeconds = 3;
            } else if (kind == AdvertKind::Rewarded) {
                c.id = "house-coins-video";
                c.headline = "500 coins for a short show";
                c.body = "Watch to the end to collect.";
                c.image = "house/coins_video";
                c.durationSeconds = 10;
            } else {
                c.id = "house-wheel-card";
                c.headline = "Spin the fortune wheel";
                c.body = "A free spin waits every day.";
                c.callToAction = "Spin";
                c.image = "house/wheel_card";
            }
        }
        Hold([this, reply, c] { reply(Status(advertError), c); });
    }
    void CompleteRewardedView(const std::string& viewId, Reply<bool> granted) override {
        calls.push_back("complete " + viewId);
        Hold([this, viewId, granted] {
            if (receiptError != BackendError::None) return granted(Status(receiptError), false);
            if (!server->issued.contains(viewId)) return granted(Status(BackendError::NotFound), false);
            granted(Ok(), server->Complete(viewId));
        });
    }
    bool internetReachable() const override { return advertError != BackendError::Unreachable; }

    std::size_t Count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    static BackendStatus Ok() { return {}; }
    static BackendStatus Status(BackendError error) {
        BackendStatus s;
        s.error = error;
        if (error == BackendError::Unreachable) s.message = "no connection";
        if (error == BackendError::NotFound) s.message = "not found";
        return s;
    }
    void Hold(std::function<void()> reply) { replies_.push_back(std::move(reply)); }
    std::deque<std::function<void()>> replies_;
};

}  // namespace vantor::test
