#pragma once
// The level select: every chapter as a grid of level icons, a flashing marker on the last
// open level, and the info panel of the level tapped. Built once when the screen is created;
// progress made in a match shows when the menu is loaded again. Thread: main thread only.
#include <functional>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameLevelManager;
class GameObject;
class Transform;
class UI_GameLevel_LevelIcon;

class UI_GameLevelListUI final : public Zarn_ComponentSingletonObject<UI_GameLevelListUI> {
public:
    // The horizontal gap of the grid on a 9:16 screen; wider screens get more.
    static constexpr float kGridGap = 40;

    GameLevelManager* levelManager = nullptr;
    Prefab levelIcon;  // builds one icon (its object carries a UI_GameLevel_LevelIcon)
    Handle<Transform> levelGroupRoot;
    Handle<Transform> levelRoot;  // the first chapter's grid
    // Makes the grid of a further chapter under levelGroupRoot (a copy of levelRoot's look).
    std::function<Transform*(int groupID)> makeGroupRoot;
    Handle<Transform> lastFlash;
    int currentGroupID = 0;
    static inline int unlockGroupID = 0;
    Handle<UI_GameLevel_LevelIcon> lastUnlockIcon;
    Handle<GameObject> LevelInfo;

    void Awake() override;

    void ShowGroup(int groupID, Transform* root);
    UI_GameLevel_LevelIcon* GetLevelIcon(Transform* root);
    void ShowLevelInfo(UI_GameLevel_LevelIcon* icon);
    void LevelIcon_OnClick(GameObject* go);

    // The grids built, one per chapter.
    const std::vector<Handle<Transform>>& groupRoots() const { return groupRoots_; }

private:
    std::vector<Handle<Transform>> groupRoots_;
};

}  // namespace vantor
