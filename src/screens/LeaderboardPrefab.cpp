/*
 * Assembles the leaderboard modal and supplies the recipe for its rows. BuildLeaderboardScreen
 * puts UI_LeaderbordList on the modal's root and gives it a layout box and a row prefab; BuildRow
 * runs when that prefab is instantiated, not while the screen is built.
 */
#include "screens/LeaderboardPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "screens/LeaderboardData.h"
#include "screens/UI_LeaderbordList.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

constexpr Vector2 kPanelSize{936, 1464};
constexpr Vector2 kRowSize{840, 96};
constexpr float kRowGap = 12;

GameObject* BuildRow(Transform* parent) {
    RectTransform* row = UiBox("LeaderboardRow", parent, {0.5f, 1}, kRowSize, {0, 0});
    auto* data = row->gameObject()->AddComponent<LeaderboardData>();
    // The layout group stacks the rows, so the zero offset above is only a start and the height is
    // given here.
    row->gameObject()->AddComponent<LayoutElement>()->preferredHeight(kRowSize.y);
    data->face = SkinImage(row->gameObject(), PanelSprite("UI/Panel/panel"));
    data->face->pixelsPerUnitMultiplier(1.5f);
    data->face->raycastTarget(false);

    // The columns are placed by their centres: the place covers 24 to 144, the name 156 to 612 and
    // the rank 612 to 816 of the row's 840 units.
    RectTransform* place = CentredBox("Position", row->transform(), {0, 0.5f}, {120, 72}, {84, 0});
    data->position = FitLabel("Text", place->transform(), "", 52, 28);
    RectTransform* name = CentredBox("Name", row->transform(), {0, 0.5f}, {456, 72}, {384, 0});
    data->name = FitLabel("Text", name->transform(), "", 44, 26, TextAnchor::MiddleLeft);
    RectTransform* rank = CentredBox("Rank", row->transform(), {1, 0.5f}, {204, 72}, {-126, 0});
    data->rank = FitLabel("Text", rank->transform(), "", 40, 24, TextAnchor::MiddleRight);
    // Starts the row empty and white, so it looks plain until real data arrives.
    data->Set("", "", "", false);
    return row->gameObject();
}

}  // namespace

UI_LeaderbordList* BuildLeaderboardScreen(Transform* canvas) {
    Modal modal = BuildModal("LeaderboardPanel", canvas, kPanelSize, "Leaders");
    auto* screen = modal.root->AddComponent<UI_LeaderbordList>();
    MenuButton("CloseButton", modal.panel, {1, 1}, {120, 120}, {-12, -12}, "X", "UI/Button/button_red",
               [screen](GameObject*) { screen->Hide(); });

    // Room for eleven rows: 11 * (96 + 12) = 1188. Starting 168 down, below the title, the box
    // ends at 1356 of the panel's 1464.
    RectTransform* rows = UiBox("Rows", modal.panel, {0.5f, 1}, {kRowSize.x, 11 * (kRowSize.y + kRowGap)}, {0, -168});
    auto* layout = rows->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing(kRowGap);
    layout->childAlignment(TextAnchor::UpperCenter);
    screen->Root = rows->transform();
    screen->leaderboarditem = Prefab{"LeaderboardRow", BuildRow};
    return screen;
}

}  // namespace vantor::mainmenu
