/*
 * Puts the whole level select together in code and hooks it up to the tab bar. BuildLevelSelect
 * lays out the header and pager while the screen is active, puts the screen to sleep to add the
 * chapter list and set its fields, then wakes it so that the list can fill the pages. After that
 * the pager alone holds the current page: the arrows ask it to glide, and ChapterHeader reads its
 * target each frame and redraws the labels, arrows and dots when it changes. Page numbers, group
 * numbers and the indices of names and dots are all the same number, counted from 0.
 */
#include "screens/LevelSelectPrefab.h"

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "screens/levelAnimation.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_ScrollChildCenter.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/UIType.h"
#include "screens/widgets/UiKit.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

// The chapter header's highlight: a warmer gold than the palette's.
constexpr Color kChapterGold{1.0f, 0.78f, 0.2f, 1};

// The level select as the tab bar sees it.
class LevelSelectScreen final : public Component, public MenuScreen {
public:
    // Pairs with the Register call at the end of BuildLevelSelect, so that the tab bar's entry
    // goes when the screen does.
    void OnDestroy() override { MenuScreenLink::Unregister(UIType::GameLevel, this); }
    // Switches the whole screen object, so the header, the pager and the list sleep and wake
    // together with it.
    void Show() override { gameObject()->SetActive(true); }
    void Hide() override { gameObject()->SetActive(false); }
};

// A page is exactly as large as the pager's window, so page k begins k widths along the content:
// page 2 starts at 2 x 1032 = 2064.
constexpr float kPagerHeight = 1176;
constexpr float kPagerWidth = 1032;
// Four icons side by side take 4 x 204 = 816 of a page's 1032 units, which leaves 216 for the
// three gaps and both margins.
constexpr Vector2 kIconSize{204, 228};
constexpr int kIconColumns = 4;
constexpr const char* kStageArt[] = {"UI/Stage/stage_01", "UI/Stage/stage_02", "UI/Stage/stage_03",
                                     "UI/Stage/stage_04", "UI/Stage/stage_05"};

// Returns a recipe, not an object: the inner function runs once for every icon wanted. The sprites
// are looked up here, outside it, and captured by value, so all icons share them and they stay
// alive as long as the prefab does.
Prefab LevelIconPrefab() {
    std::vector<std::shared_ptr<Sprite>> stars{PictureSprite("UI/stars_1"), PictureSprite("UI/stars_2"),
                                               PictureSprite("UI/stars_3")};
    auto face = ButtonSprite("UI/Button/button_blue");
    auto lock = PictureSprite("UI/lock");
    return Prefab{"LevelIcon", [stars, face, lock](Transform* parent) {
                      GameObject* go = Child("LevelIcon", parent);
                      go->AddComponent<RectTransform>()->sizeDelta(kIconSize);
                      Image* background = SkinImage(go, face);
                      auto* button = go->AddComponent<GUI_Button>();
                      button->targetGraphic(background);
                      ClickFeel(button);
                      auto* icon = go->AddComponent<UI_GameLevel_LevelIcon>();
                      icon->button = button;

                      // The icon has two faces over one button: number and stars under Unlock, the
                      // padlock under Lock. Both are left active here; the component receives the
                      // two roots and has to choose between them.
                      RectTransform* open = Fill("Unlock", go->transform());
                      icon->unlockUI = open->gameObject();
                      // The number fills 16 to 136 units from the icon's top and the stars 142 to
                      // 206, so in the 228-unit icon only 6 units part them. Enlarging either
                      // means moving the other.
                      RectTransform* number = Box("Number", open->transform(), {0.5f, 1}, {180, 120}, {0, -16});
                      icon->levelText = FitLabel("Text", number->transform(), "", 84, 40);
                      RectTransform* starBox = Box("Stars", open->transform(), {0.5f, 0}, {172, 64}, {0, 22});
                      auto* starImage = starBox->gameObject()->AddComponent<Image>();
                      starImage->preserveAspect(true);
                      // Kept out of hit tests, as is the padlock below, so a tap on it reaches the
                      // face, which is the button's own graphic.
                      starImage->raycastTarget(false);
                      icon->starLevel = starImage;
                      icon->starLevelSprite = stars;

                      RectTransform* locked = Box("Lock", go->transform(), {0.5f, 0.5f}, {112, 112}, {0, 4});
                      auto* lockImage = locked->gameObject()->AddComponent<Image>();
                      lockImage->sprite(lock);
                      lockImage->preserveAspect(true);
                      lockImage->raycastTarget(false);
                      icon->lockUI = locked->gameObject();
                      return go;
                  }};
}

// One chapter's page: its picture, then the grid of its levels. Returns the grid.
Transform* BuildChapterPage(Transform* content, int groupID, Vector2 spacing) {
    // Placed where the pager's grid would put it and kept out of the grid's layout: moving a
    // page after its parts are laid out would shift them.
    RectTransform* page = Box(("Chapter" + std::to_string(groupID)).c_str(), content, {0, 0.5f},
                                {kPagerWidth, kPagerHeight}, {kPagerWidth * static_cast<float>(groupID), 0});
    page->gameObject()->AddComponent<LayoutElement>()->ignoreLayout(true);
    RectTransform* card = Fill("Card", page->transform(), 12);
    SkinImage(card->gameObject(), PanelSprite("UI/Panel/panel"));
    RectTransform* art = Box("Art", card->transform(), {0.5f, 1}, {936, 408}, {0, -36});
    SkinImage(art->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* picture = Fill("Picture", art->transform(), 24);
    // The pictures repeat when there are more chapters than art: group 5 gives 5 % 5 = 0 and shows
    // the first one again.
    PictureImage(picture->gameObject(), kStageArt[static_cast<std::size_t>(groupID) % std::size(kStageArt)]);

    // The box is measured for two rows of four. With a gap of 24, say, it is 4 x 204 + 3 x 24 =
    // 888 wide and 2 x 228 + 24 = 480 high. Only the column count is fixed below, so a ninth level
    // would start a third row outside this box.
    const int rows = 2;
    RectTransform* grid = Box("Grid", card->transform(), {0.5f, 0},
                                {kIconColumns * kIconSize.x + (kIconColumns - 1) * spacing.x,
                                 rows * kIconSize.y + (rows - 1) * spacing.y},
                                {0, 96});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize(kIconSize);
    layout->spacing(spacing);
    layout->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    layout->constraintCount(kIconColumns);
    return grid->transform();
}

// Keeps the chapter header (name, arrows, dots) in step with the page the pager heads for.
class ChapterHeader final : public Component {
public:
    // Set by BuildLevelSelect after the component is added. Update checks each handle before using
    // it, so a part that has been destroyed is skipped.
    Handle<GUI_ScrollChildCenter> pager;
    Handle<Text> number, name;
    Handle<GUI_Button> previous, next;
    // One entry per chapter in both lists, in group order, because Update indexes them with the
    // page number.
    std::vector<Handle<Image>> dots;
    std::vector<std::string> names;

    // Polls the page the pager is heading for, not the one in view, so the header changes as soon
    // as a glide begins. When the page is the same as last time it returns before touching any
    // text or layout.
    void Update() override {
        GUI_ScrollChildCenter* p = pager.get();
        if (!p) return;
        const int page = p->targetPage();
        if (page == shown_) return;
        shown_ = page;
        const auto index = static_cast<std::size_t>(page);
        if (Text* t = number.get()) t->text("CHAPTER " + std::to_string(page + 1));
        // A page without a name, such as the single empty page built when there are no chapters,
        // gets a blank title.
        if (Text* t = name.get()) t->text(index < names.size() ? names[index] : std::string());
        if (GUI_Button* b = previous.get()) b->gameObject()->SetActive(page > 0);
        // Pages count from 0, so with five of them page 4 is the last: 4 + 1 < 5 is false and the
        // arrow goes.
        if (GUI_Button* b = next.get()) b->gameObject()->SetActive(page + 1 < p->pageCount());
        for (std::size_t i = 0; i < dots.size(); ++i)
            if (Image* dot = dots[i].get()) {
                dot->color(i == index ? kChapterGold : Color{1, 1, 1, 0.55f});
                // The current dot widens about its centre to 36 units on either side. Its
                // neighbours, centred 48 away and 12 in half-width, begin at 36, so they just
                // touch.
                dot->rectTransform()->sizeDelta(i == index ? Vector2{72, 24} : Vector2{24, 24});
            }
    }

private:
    // Stands for no page yet: page 0 differs from it, so the header is filled in even when the
    // pager starts on the first chapter.
    int shown_ = -1;
};

}  // namespace

void BuildLevelSelect(Transform* canvas, GameLevelManager* manager) {
    RectTransform* area = ScreenArea("LevelSelect", canvas);
    GameObject* screenObject = area->gameObject();

    // Header: the chapter's number and name between the arrows.
    RectTransform* header = Box("ChapterHeader", area->transform(), {0.5f, 1}, {696, 144}, {0, 0});
    SkinImage(header->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* numberBox = Box("Number", header->transform(), {0.5f, 1}, {600, 48}, {0, -14});
    Text* number = FitLabel("Text", numberBox->transform(), "", 36, 24);
    number->color(kChapterGold);
    RectTransform* nameBox = Box("Name", header->transform(), {0.5f, 0}, {600, 72}, {0, 16});
    Text* name = FitLabel("Text", nameBox->transform(), "", 60, 32);

    // The pager: a masked window one page wide; the content's left edge sits in its middle.
    // The pager's page positions are about the window's centre, so its pivot is there.
    RectTransform* view = CentredBox("Pager", area->transform(), {0.5f, 1}, {kPagerWidth, kPagerHeight},
                                     {0, -168 - kPagerHeight * 0.5f});
    // The image gives the mask its shape and is not itself drawn.
    auto* viewImage = view->gameObject()->AddComponent<Image>();
    viewImage->color({1, 1, 1, 1});
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic(false);
    // Without a manager there are no chapters, and the loops over them below never use the
    // pointer. The content still gets one page's width, since the first page is built regardless.
    const int chapters = manager ? manager->groupCount() : 0;
    RectTransform* content = Box("Content", view->transform(), {0.5f, 0.5f},
                                   {kPagerWidth * static_cast<float>(std::max(chapters, 1)), kPagerHeight}, {0, 0});
    content->pivot({0, 0.5f});
    content->anchoredPosition({0, 0});
    // Pages from BuildChapterPage opt out of this grid but stand where its cells would be: one
    // row, each cell a page wide, no gap set. Change the cell size here and the offset there
    // together.
    auto* pages = content->gameObject()->AddComponent<GridLayoutGroup>();
    pages->cellSize({kPagerWidth, kPagerHeight});
    pages->constraint(GridLayoutGroup::Constraint::FixedRowCount);
    pages->constraintCount(1);
    pages->startAxis(GridLayoutGroup::Axis::Horizontal);
    auto* pager = view->gameObject()->AddComponent<GUI_ScrollChildCenter>();
    pager->content = content;
    // Passed as a function, so the group is read when the pager asks for it and not now, before
    // the list has even been added.
    pager->startPage = [] { return UI_GameLevelListUI::unlockGroupID; };

    // The list: one page per chapter, the marker, the info panel found through its singleton.
    // It builds its pages when it wakes, so it is added to the inactive screen and woken once
    // its fields are set. (Everything else is built on active objects: a rect laid out first
    // while its parent sleeps is placed against the wrong parent rect.)
    screenObject->SetActive(false);
    auto* list = screenObject->AddComponent<UI_GameLevelListUI>();
    list->levelManager = manager;
    list->levelIcon = LevelIconPrefab();
    list->levelGroupRoot = content->transform();
    const Vector2 baseSpacing{UI_GameLevelListUI::kGridGap, UI_GameLevelListUI::kGridGap};
    list->levelRoot = BuildChapterPage(content->transform(), 0, baseSpacing);
    // Further chapters copy the first grid's look, including the gap it was given.
    list->makeGroupRoot = [list, baseSpacing](int groupID) {
        // The gap is read at each call, because the first grid's may have changed since it was
        // built; the base gap serves if that grid is gone. The list holds this function itself, so
        // the captured pointer is good whenever the list calls it.
        Vector2 spacing = baseSpacing;
        if (Transform* first = list->levelRoot.get())
            if (auto* grid = first->gameObject()->GetComponent<GridLayoutGroup>()) spacing = grid->spacing();
        return BuildChapterPage(list->levelGroupRoot.get(), groupID, spacing);
    };
    // A gold frame just outside the icon, thin enough to leave the icon's own rounded face whole.
    RectTransform* marker = Box("LastOpenMarker", area->transform(), {0.5f, 0.5f}, kIconSize + Vector2{44, 44}, {0, 0});
    // The frame stands 22 units proud of the icon on each side. Its centre is left empty and it
    // takes no taps, so the icon beneath stays visible and can be pressed.
    Image* ring = SkinImage(marker->gameObject(), PanelSprite("UI/Panel/panel"), kChapterGold);
    ring->pixelsPerUnitMultiplier(0.5f);
    ring->fillCenter(false);
    ring->raycastTarget(false);
    marker->gameObject()->AddComponent<levelAnimation>();
    list->lastFlash = marker->transform();
    screenObject->SetActive(true);

    // Arrows and dots.
    auto* chapterHeader = header->gameObject()->AddComponent<ChapterHeader>();
    // All fields, names and dots must be set within this function: ChapterHeader redraws only on a
    // page change, so anything added after its first Update would stay blank until the player
    // turned a page.
    chapterHeader->pager = pager;
    chapterHeader->number = number;
    chapterHeader->name = name;
    for (int i = 0; i < chapters; ++i) chapterHeader->names.push_back(manager->GetGroup(i)->name);
    // Steps from the target page, not from where the glide has got to, so two quick taps on page 1
    // lead to page 3. At either end ChapterHeader hides the arrow that would lead further.
    auto step = [pager](int by) { pager->GlideTo(pager->targetPage() + by); };
    chapterHeader->previous = MenuButton("PreviousChapter", area->transform(), {0, 1}, {144, 144}, {96, -72}, "<",
                                         "UI/Button/button_blue", [step](GameObject*) { step(-1); }, true);
    chapterHeader->next = MenuButton("NextChapter", area->transform(), {1, 1}, {144, 144}, {-96, -72}, ">",
                                     "UI/Button/button_blue", [step](GameObject*) { step(1); }, true);
    RectTransform* dotRow = Box("Dots", area->transform(), {0.5f, 0}, {48.0f * chapters + 48, 48}, {0, 24});
    // Dots are spaced 48 apart around the middle of the row: five chapters give offsets of -96,
    // -48, 0, 48 and 96.
    for (int i = 0; i < chapters; ++i) {
        RectTransform* dot = Box("Dot", dotRow->transform(), {0.5f, 0.5f}, {24, 24},
                                   {48.0f * (static_cast<float>(i) - static_cast<float>(chapters - 1) * 0.5f), 0});
        Image* image = SkinImage(dot->gameObject(), PanelSprite("UI/Panel/panel"));
        image->pixelsPerUnitMultiplier(4);
        image->raycastTarget(false);
        chapterHeader->dots.emplace_back(image);
    }

    // Registered last, since from here on the tab bar can show and hide the screen.
    auto* screen = screenObject->AddComponent<LevelSelectScreen>();
    MenuScreenLink::Register(UIType::GameLevel, screen, screen);
}

}  // namespace vantor::mainmenu
