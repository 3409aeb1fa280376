#pragma once
// The achievements tab: one row per achievement still to complete, claimable ones first,
// in a list that scrolls with a finger (GUI_DragPanel), and a marker on the tab while
// something can be claimed.
//
// The component sits on an object that stays active for the whole menu, so the list is
// built and the marker set when the menu opens, whichever tab is showing; Show and Hide
// show and hide `screen`. Rows flip in each time the tab is shown. The first time something
// is claimable the tutorial's reward page opens, unless the tutorial is already showing.
// Thread: main thread only.
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "screens/widgets/MenuScreenLink.h"

namespace vantor {

class GameObject;
class GUI_DragPanel;
class Image;
class Transform;
class UI_AchievementList;

class UI_AboutUI final : public Zarn_ComponentSingletonObject<UI_AboutUI>, public MenuScreen {
public:
    static constexpr const char* kTutorialShownKey = "achievementbtn";
    static constexpr int kTutorialRewardPage = 2;

    Prefab AchievementTemplate;  // one row; its root carries a UI_AchievementList
    Handle<Transform> Root;      // parent of the rows, moved by the drag panel
    int index = 0;               // rows made in the current listing
    Handle<Image> notificationImage;

    Handle<GameObject> screen;      // what the tab shows
    Handle<GUI_DragPanel> dragPanel;
    Handle<GameObject> emptyNotice;  // shown when every achievement is complete
    float rowTop = 0;                // canvas units above the first row
    float rowPitch = 240;            // canvas units from one row's top to the next
    float viewHeight = 0;            // the visible height of the list

    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    void RefreshList();
    void RefreshCounter();
    void ShowLeaderboard() {}

    void Show() override;
    void Hide() override;

    const std::vector<Handle<UI_AchievementList>>& rows() const { return rows_; }

private:
    UI_AchievementList* AddRow(int N);
    Routine CounterAfterFirstFrame();

    std::vector<Handle<UI_AchievementList>> rows_;
};

}  // namespace vantor
