#include "screens/UI_LeaderbordList.h"

#include <vector>

#include "online/OnlineLeaderboards.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "screens/LeaderboardData.h"

namespace vantor {

void UI_LeaderbordList::Start() {
    // The screen wakes with the menu and stays hidden until asked for; a Show() in the same
    // frame as the menu was built must not be undone here.
    if (!shown_) gameObject()->SetActive(false);
}

void UI_LeaderbordList::Show() {
    Zarn_ComponentSingletonObject::Show();
    gameObject()->SetActive(true);
    shown_ = true;

    Transform* root = Root.get();
    if (!root) return;
    // Detached at once so the rebuilt list never sits beside the old rows this frame.
    std::vector<GameObject*> old;
    for (std::size_t i = 0; i < root->childCount(); ++i) old.push_back(root->GetChild(i)->gameObject());
    for (GameObject* go : old) {
        go->SetActive(false);
        go->transform()->SetParent(nullptr, false);
        engine().world().Destroy(go);
    }

    const Handle<OnlineLeaderboards> board = OnlineLeaderboards::instance();
    if (!board) return;
    myposition = board->myglobalrank;
    const int myRank = PlayerDataManager::inter().Rank();
    bool mineShown = false;
    for (const Leaderboard& e : board->LeaderboardList) {
        if (myposition && *myposition == e.pos) {
            AddRow(std::to_string(*myposition + 1), kYou, myRank, true);
            mineShown = true;
        } else {
            AddRow(std::to_string(e.pos + 1), e.name, e.rank, false);
        }
    }
    if (!mineShown) AddRow(myposition ? std::to_string(*myposition + 1) : kUnknownPosition, kYou, myRank, true);
}

void UI_LeaderbordList::AddRow(const std::string& position, const std::string& name, int rank, bool mine) {
    if (!leaderboarditem) return;
    GameObject* row = Instantiate(leaderboarditem, Root.get());
    if (!row) return;
    if (auto* data = row->GetComponent<LeaderboardData>()) data->Set(position, name, "Rank " + std::to_string(rank), mine);
}

}  // namespace vantor
