/*
 * Builds the whole level grid in Awake: each chapter gets a root, each level an icon, and each
 * icon a click handler. ShowLevelInfo moves the single marker both during the build and on later
 * taps, and a tap on an open level also opens the info panel.
 */
#include "screens/UI_GameLevelListUI.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/GridLayoutGroup.h"
#include "screens/UI_GameLevelInfo.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {

void UI_GameLevelListUI::Awake() {
    SetInstance(this);
    const Screen& screen = engine().screen();
    // 0.5625 is 9/16, so a 1080x1920 screen keeps the 40 gap and a 3:4 screen gets about 53. A
    // screen without height counts as 9:16.
    const float aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 0.5625f;
    if (Transform* first = levelRoot.get())
        if (auto* grid = first->gameObject()->GetComponent<GridLayoutGroup>()) grid->spacing({kGridGap * aspect / 0.5625f, kGridGap});
    if (!levelManager) return;
    for (int i = 0; i < levelManager->groupCount(); ++i) {
        // The first chapter uses the grid already in the scene; further ones are made on demand,
        // and a chapter that gets no grid is skipped.
        Transform* root = i == 0 ? levelRoot.get() : (makeGroupRoot ? makeGroupRoot(i) : nullptr);
        if (!root) continue;
        groupRoots_.emplace_back(root);
        ShowGroup(i, root);
    }
}

void UI_GameLevelListUI::ShowGroup(int groupID, Transform* root) {
    GameLevelGroup* group = levelManager ? levelManager->GetGroup(groupID) : nullptr;
    if (!group) return;
    for (const auto& level : group->m_levels) {
        UI_GameLevel_LevelIcon* icon = GetLevelIcon(root);
        if (!icon) continue;
        // Has to precede the isUnlock test, because SetLevel loads the level's data.
        icon->SetLevel(level);
        if (level->isUnlock()) {
            unlockGroupID = groupID;
            // Called for every open level in turn, so the marker ends on the last one.
            ShowLevelInfo(icon);
        }
    }
}

UI_GameLevel_LevelIcon* UI_GameLevelListUI::GetLevelIcon(Transform* root) {
    GameObject* go = Instantiate(levelIcon, root);
    auto* icon = go ? go->GetComponent<UI_GameLevel_LevelIcon>() : nullptr;
    if (icon) icon->SetNewListener([this](GameObject* clicked) { LevelIcon_OnClick(clicked); });
    return icon;
}

void UI_GameLevelListUI::ShowLevelInfo(UI_GameLevel_LevelIcon* icon) {
    if (!icon) return;
    lastUnlockIcon = icon;
    if (Transform* marker = lastFlash.get()) {
        marker->SetParent(icon->transform(), false);
        marker->localPosition({0, 0, 0});
        marker->SetAsFirstSibling();  // beneath the icon's own parts
    }
}

void UI_GameLevelListUI::LevelIcon_OnClick(GameObject* go) {
    auto* icon = go ? go->GetComponent<UI_GameLevel_LevelIcon>() : nullptr;
    // Locked icons have a listener too; their taps end here.
    if (!icon || !icon->getLevel() || !icon->getLevel()->isUnlock()) return;
    ShowLevelInfo(icon);
    if (Handle<UI_GameLevelInfo> info = UI_GameLevelInfo::instance()) info->ShowInfo(icon->getLevel());
}

}  // namespace vantor
