/*
 * Connects the leaderboard link to OnlineLeaderboards and the menu's board screen. Create puts
 * both components on one object; Awake registers the service as the link, which is where a later
 * Create finds it, and OnDestroy withdraws it.
 */
#include "screens/LeaderboardService.h"

#include "online/BackendApi.h"
#include "online/OnlineLeaderboards.h"
#include "platform/core/Core.h"
#include "screens/UI_LeaderbordList.h"

namespace vantor {

LeaderboardService* LeaderboardService::Create() {
    // A link of some other type fails the cast, and a service is then created.
    if (auto* existing = dynamic_cast<LeaderboardService*>(LeaderboardLink::current())) return existing;
    World& world = Engine::current().world();
    GameObject* go = world.CreateGameObject("OnlineLeaderboards");
    world.DontDestroyOnLoad(go);
    // Added before the service, so board() finds it from the service's Awake onwards.
    go->AddComponent<OnlineLeaderboards>();
    return go->AddComponent<LeaderboardService>();
}

void LeaderboardService::Awake() { LeaderboardLink::Register(this, this); }

void LeaderboardService::OnDestroy() { LeaderboardLink::Unregister(this); }

OnlineLeaderboards* LeaderboardService::board() { return gameObject()->GetComponent<OnlineLeaderboards>(); }

void LeaderboardService::UpdateScore(int) {
    if (OnlineLeaderboards* b = board()) b->UpdateScore();
}

void LeaderboardService::FetchLeaderboard() {
    if (OnlineLeaderboards* b = board()) b->GetLeaderboard();
}

bool LeaderboardService::ShowLeaderboard() {
    // With no backend at all there is no board to show; the settings panel says so.
    const Handle<UI_LeaderbordList> screen = UI_LeaderbordList::instance();
    if (!screen || !BackendApi::current()) return false;
    screen->Show();
    return true;
}

}  // namespace vantor
