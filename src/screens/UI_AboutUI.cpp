/*
 * Lists the unfinished achievements as rows and keeps the tab's marker in step with whether a
 * reward is waiting. Start builds the list at once and leaves the marker to a coroutine one frame
 * later; a row calls RefreshCounter again after a claim. RefreshList rebuilds from nothing, with
 * `index` serving as both the number of rows made and the slot of the next one.
 */
#include "screens/UI_AboutUI.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/AchievementManager.h"
#include "screens/UI_AchievementList.h"
#include "screens/UI_TutorialPanel.h"
#include "screens/achievementAnim.h"
#include "screens/widgets/GUI_DragPanel.h"
#include "screens/widgets/UIType.h"

namespace vantor {

void UI_AboutUI::Awake() {
    SetInstance(this);
    MenuScreenLink::Register(UIType::About, this, this);
}

void UI_AboutUI::OnDestroy() { MenuScreenLink::Unregister(UIType::About, this); }

void UI_AboutUI::Start() {
    RefreshList();
    // The menu's own start decides the first tutorial page this same frame; the reward page
    // must not be shown and then closed by it.
    StartCoroutine(CounterAfterFirstFrame());
}

Routine UI_AboutUI::CounterAfterFirstFrame() {
    co_await WaitForFrame{};
    RefreshCounter();
}

void UI_AboutUI::RefreshList() {
    Transform* root = Root.get();
    if (!root) return;
    World& world = engine().world();
    for (std::size_t i = 0; i < root->childCount(); ++i) world.Destroy(root->GetChild(i)->gameObject());
    rows_.clear();
    // AddRow places a row by this count, so it must be back at 0 before the first row is made.
    index = 0;
    if (AchievementManager* manager = AchievementManager::inter()) {
        // Readiness first, so whatever became claimable since the last listing leads it.
        for (int N = 0; N < manager->count(); ++N) manager->Evaluate(N);
        // Two passes over the same achievements put the claimable ones first and keep their order
        // otherwise: of 0, 1 and 2 with just 2 claimable, the rows are 2, 0, 1.
        for (bool claimable : {true, false})
            for (int N = 0; N < manager->count(); ++N)
                if (!manager->IsCompleted(N) && manager->ClaimFlag(N) == claimable) AddRow(N);
    }
    if (GameObject* empty = emptyNotice.get()) empty->SetActive(index == 0);
    root->localPosition({0, 0, 0});
    if (GUI_DragPanel* drag = dragPanel.get()) {
        // Five rows of 240 with no top margin in a view of 1000 give 200 units of travel; three
        // rows give -280, which the clamp turns into 0, so a short list does not scroll.
        const float overflow = rowTop + static_cast<float>(index) * rowPitch - viewHeight;
        drag->SetMaxMin(0, std::max(0.0f, overflow));
        drag->zMoveSpeed = 0;
        drag->changeV = 0;
    }
}

// Returns null, without advancing `index`, when no row can be made, so a failure leaves no gap in
// the list.
UI_AchievementList* UI_AboutUI::AddRow(int N) {
    if (!AchievementTemplate) return nullptr;
    GameObject* go = Instantiate(AchievementTemplate, Root.get());
    auto* row = go ? go->GetComponent<UI_AchievementList>() : nullptr;
    if (!row) {
        if (go) engine().world().Destroy(go);
        return nullptr;
    }
    // Y grows upwards, so rows further down get lower values: with no top margin the third row
    // sits at -480.
    if (auto* rt = go->GetComponent<RectTransform>()) rt->anchoredPosition({0, -rowTop - static_cast<float>(index) * rowPitch});
    if (auto* flip = go->GetComponent<achievementAnim>()) flip->index = static_cast<float>(index);
    row->Set(N);
    rows_.emplace_back(row);
    ++index;
    return row;
}

void UI_AboutUI::RefreshCounter() {
    // The marker goes off first, so the early return below leaves it hidden.
    if (Image* marker = notificationImage.get()) marker->gameObject()->SetActive(false);
    const AchievementManager* manager = AchievementManager::inter();
    if (!manager || !manager->AnyClaimable()) return;
    if (Image* marker = notificationImage.get()) marker->gameObject()->SetActive(true);
    if (engine().prefs().GetInt(kTutorialShownKey, 0) != 0) return;
    if (Handle<UI_TutorialPanel> tutorial = UI_TutorialPanel::instance(); tutorial && !tutorial->isshow)
        tutorial->Show(kTutorialRewardPage);
}

void UI_AboutUI::Show() {
    GameObject* shown = screen.get();
    if (!shown) return;
    shown->SetActive(true);
    // The rows are restarted after the screen is active; a handle whose row is gone is passed
    // over.
    for (const Handle<UI_AchievementList>& row : rows_)
        if (row)
            if (auto* flip = row->GetComponent<achievementAnim>()) flip->Refresh();
}

void UI_AboutUI::Hide() {
    if (GameObject* shown = screen.get()) shown->SetActive(false);
}

}  // namespace vantor
