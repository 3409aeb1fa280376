#include "content/MainMenuScene.h"

#include <string>
#include <utility>

#include "content/GameContent.h"
#include "screens/widgets/UiKit.h"
#include "framework/AnimationCurve.h"
#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_ScaleTween.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/RenderSettings.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/PanelsManager.h"
#include "screens/UI_GameLevelInfo.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_RateUs.h"
#include "screens/UI_TipsUI.h"
#include "screens/UI_TutorialPanel.h"
#include "screens/levelAnimation.h"
#include "screens/widgets/DisplayFont.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_ScrollChildCenter.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/TabBarPrefab.h"
#include "screens/widgets/UI_ButtonTab.h"
#include "screens/widgets/UI_ButtonTabGroup.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

using namespace mainmenu;
using ui::ButtonSprite;
using ui::CreateCanvas;
using ui::OutlinedLabel;
using ui::PanelSprite;
using ui::PictureSprite;
using ui::UiBox;

constexpr const char* kMenuMusic = "menu";
constexpr Color kDim{0.04f, 0.06f, 0.12f, 0.62f};
constexpr Color kInkText{0.15f, 0.19f, 0.27f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.2f, 1};
constexpr float kAppearSeconds = 0.25f;

World& world() { return Engine::current().world(); }

GameObject* Child(const char* name, Transform* parent) { return world().CreateGameObject(name, parent); }

// A rect stretched over its parent, inset by `inset` on every side.
RectTransform* Fill(const char* name, Transform* parent, float inset = 0) {
    auto* rt = Child(name, parent)->AddComponent<RectTransform>();
    rt->Stretch();
    rt->offsetMin({inset, inset});
    rt->offsetMax({-inset, -inset});
    return rt;
}

Image* Sliced(GameObject* go, std::shared_ptr<Sprite> sprite, Color tint = Color::white()) {
    auto* image = go->AddComponent<Image>();
    image->color(tint);
    if (sprite) {
        image->sprite(std::move(sprite));
        image->type(Image::Type::Sliced);
    }
    return image;
}

Image* Picture(GameObject* go, const char* path, Color tint = Color::white()) {
    auto* image = go->AddComponent<Image>();
    image->sprite(PictureSprite(path));
    image->preserveAspect(true);
    image->color(tint);
    image->raycastTarget(false);
    return image;
}

// UiBox's box, the same rect, with its pivot moved to its centre: children are laid out
// about their parent's centre.
RectTransform* Box(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset) {
    RectTransform* rt = UiBox(name, parent, anchor, size, offset);
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition(offset + (Vector2{0.5f, 0.5f} - anchor) * size);
    return rt;
}

// A box whose `centre` is given from the anchor point (UiBox places its pivot, on the anchor).
RectTransform* CentredBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 centre) {
    RectTransform* rt = UiBox(name, parent, anchor, size, centre);
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition(centre);
    return rt;
}

// An outlined label that shrinks to fit its box rather than overflow it.
Text* FitLabel(const char* name, Transform* parent, std::string text, int size, int minSize,
               TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = OutlinedLabel(name, parent, std::move(text), size);
    label->fontPath(kDisplayFontPath);
    label->alignment(alignment);
    label->resizeTextForBestFit(true);
    label->resizeTextMinSize(minSize);
    label->resizeTextMaxSize(size);
    return label;
}

// Running text in dark ink on a light panel.
Text* BodyText(const char* name, Transform* parent, std::string text, int size) {
    auto* rt = Child(name, parent)->AddComponent<RectTransform>();
    rt->Stretch();
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text(std::move(text));
    label->fontSize(size);
    label->color(kInkText);
    label->alignment(TextAnchor::MiddleCenter);
    label->resizeTextForBestFit(true);
    label->resizeTextMinSize(size * 2 / 3);
    label->resizeTextMaxSize(size);
    label->raycastTarget(false);
    return label;
}

// Every tap clicks and the button punches its scale.
void ClickFeel(Button* button) {
    Transform* t = button->transform();
    button->onClick.Subscribe(Handle<Object>(button), [t] {
        Zarn_AudioManager::inter()->Play("click");
        TweenOps::PunchScale(t, {-0.08f, -0.08f, 0}, 0.2f, 1, 0.5f);
    });
}

// The game's button with a skin, a caption and the click feel; `onClick` gets the button's
// object. `centred`: `offset` places its centre instead of its pivot.
GUI_Button* MenuButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, const char* skin, GUI_Button::OnGUI_ButtonEventClick onClick,
                       bool centred = false) {
    RectTransform* box = Box(name, parent, anchor, size, offset);
    if (centred) {
        box->pivot({0.5f, 0.5f});
        box->anchoredPosition(offset);
    }
    Image* face = Sliced(box->gameObject(), ButtonSprite(skin));
    auto* button = box->gameObject()->AddComponent<GUI_Button>();
    button->targetGraphic(face);
    if (!caption.empty()) {
        RectTransform* area = Fill("CaptionArea", box->transform(), 12);
        area->offsetMin({24, 20});
        area->offsetMax({-24, -12});
        FitLabel("Caption", area->transform(), caption, static_cast<int>(size.y * 0.42f), 24);
    }
    button->SetNewListener(std::move(onClick));
    ClickFeel(button);
    return button;
}

// Scales `go` in from a little smaller every time it is shown.
void AppearTween(GameObject* go) {
    const bool wasActive = go->activeSelf();
    go->SetActive(false);
    auto* tween = go->AddComponent<Zarn_ScaleTween>();
    tween->awakePlay = false;
    tween->enablePlay = true;
    tween->animationTime = kAppearSeconds;
    tween->fromVector = {0.86f, 0.86f, 1};
    tween->toVector = {1, 1, 1};
    // Ease out with a touch of overshoot.
    tween->curve = AnimationCurve{{0, 0, 0, 3.2f}, {0.7f, 1.04f, 0, 0}, {1, 1, 0, 0}};
    go->SetActive(wasActive);
}

// A full-screen dimmer that swallows taps, with a rounded panel of `size` in its middle. The
// dimmer is what shows and hides; the panel tweens in whenever it does.
struct Modal {
    GameObject* root;
    Transform* panel;
};

Modal BuildModal(const char* name, Transform* canvas, Vector2 size, const std::string& title) {
    RectTransform* dim = Fill(name, canvas);
    auto* shade = dim->gameObject()->AddComponent<Image>();
    shade->color(kDim);
    RectTransform* panel = Box("Panel", dim->transform(), {0.5f, 0.5f}, size, {0, 0});
    Sliced(panel->gameObject(), PanelSprite("UI/Panel/panel"));
    AppearTween(panel->gameObject());
    if (!title.empty()) {
        // The title sits on a ribbon across the panel's top edge.
        RectTransform* ribbon = Box("Ribbon", panel->transform(), {0.5f, 1}, {size.x - 144, 120}, {0, 0});
        Sliced(ribbon->gameObject(), ButtonSprite("UI/Button/button_blue"))->raycastTarget(false);
        RectTransform* area = Fill("TitleArea", ribbon->transform(), 24);
        area->offsetMin({24, 22});
        FitLabel("Title", area->transform(), title, 60, 32);
    }
    return {dim->gameObject(), panel->transform()};
}

// An honest placeholder: the part's icon, its name and "Coming soon".
void ComingSoonBody(Transform* parent, const char* icon, const std::string& name, float top) {
    RectTransform* pic = Box("Icon", parent, {0.5f, 1}, {264, 264}, {0, -top});
    Picture(pic->gameObject(), icon);
    RectTransform* nameBox = Box("Name", parent, {0.5f, 1}, {648, 96}, {0, -top - 288});
    FitLabel("Text", nameBox->transform(), name, 72, 36);
    RectTransform* soon = Box("ComingSoon", parent, {0.5f, 1}, {648, 72}, {0, -top - 384});
    BodyText("Text", soon->transform(), "Coming soon", 52);
}

// ---------------------------------------------------------------------------------------
// The four tabs whose screens are still to come.

class ComingSoonScreen final : public Component, public MenuScreen {
public:
    UIType type = UIType::About;
    void OnDestroy() override { MenuScreenLink::Unregister(type, this); }
    void Show() override { gameObject()->SetActive(true); }
    void Hide() override { gameObject()->SetActive(false); }
};

// The level select as the tab bar sees it.
class LevelSelectScreen final : public Component, public MenuScreen {
public:
    void OnDestroy() override { MenuScreenLink::Unregister(UIType::GameLevel, this); }
    void Show() override { gameObject()->SetActive(true); }
    void Hide() override { gameObject()->SetActive(false); }
};

struct TabInfo {
    UIType type;
    const char* object;
    const char* caption;
    const char* icon;
};
constexpr TabInfo kComingSoonTabs[] = {
    {UIType::About, "ComingSoon_About", "Awards", "UI/star"},
    {UIType::Battle, "ComingSoon_Battle", "Battle", "UI/Tab/battle"},
    {UIType::Arsenal, "ComingSoon_Arsenal", "Arsenal", "UI/Tab/arsenal"},
    {UIType::Store, "ComingSoon_Store", "Store", "UI/Tab/store"},
};

RectTransform* ScreenArea(const char* name, Transform* canvas) {
    RectTransform* area = Fill(name, canvas);
    area->offsetMin({0, kScreenBottom});
    area->offsetMax({0, -kScreenTop});
    return area;
}

void BuildComingSoonScreens(Transform* canvas) {
    for (const TabInfo& tab : kComingSoonTabs) {
        RectTransform* area = ScreenArea(tab.object, canvas);
        RectTransform* panel = Box("Panel", area->transform(), {0.5f, 0.5f}, {840, 720}, {0, 48});
        Sliced(panel->gameObject(), PanelSprite("UI/Panel/panel"));
        ComingSoonBody(panel->transform(), tab.icon, tab.caption, 96);
        AppearTween(panel->gameObject());
        auto* screen = area->gameObject()->AddComponent<ComingSoonScreen>();
        screen->type = tab.type;
        MenuScreenLink::Register(tab.type, screen, screen);
        area->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------
// The level select.

constexpr float kPagerHeight = 1176;
constexpr float kPagerWidth = 1032;
constexpr Vector2 kIconSize{204, 228};
constexpr int kIconColumns = 4;
constexpr const char* kStageArt[] = {"UI/Stage/stage_01", "UI/Stage/stage_02", "UI/Stage/stage_03",
                                     "UI/Stage/stage_04", "UI/Stage/stage_05"};

Prefab LevelIconPrefab() {
    std::vector<std::shared_ptr<Sprite>> stars{PictureSprite("UI/stars_1"), PictureSprite("UI/stars_2"),
                                               PictureSprite("UI/stars_3")};
    auto face = ButtonSprite("UI/Button/button_blue");
    auto lock = PictureSprite("UI/lock");
    return Prefab{"LevelIcon", [stars, face, lock](Transform* parent) {
                      GameObject* go = Child("LevelIcon", parent);
                      go->AddComponent<RectTransform>()->sizeDelta(kIconSize);
                      Image* background = Sliced(go, face);
                      auto* button = go->AddComponent<GUI_Button>();
                      button->targetGraphic(background);
                      ClickFeel(button);
                      auto* icon = go->AddComponent<UI_GameLevel_LevelIcon>();
                      icon->button = button;

                      RectTransform* open = Fill("Unlock", go->transform());
                      icon->unlockUI = open->gameObject();
                      RectTransform* number = Box("Number", open->transform(), {0.5f, 1}, {180, 120}, {0, -16});
                      icon->levelText = FitLabel("Text", number->transform(), "", 84, 40);
                      RectTransform* starBox = Box("Stars", open->transform(), {0.5f, 0}, {172, 64}, {0, 22});
                      auto* starImage = starBox->gameObject()->AddComponent<Image>();
                      starImage->preserveAspect(true);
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
    Sliced(card->gameObject(), PanelSprite("UI/Panel/panel"));
    RectTransform* art = Box("Art", card->transform(), {0.5f, 1}, {936, 408}, {0, -36});
    Sliced(art->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* picture = Fill("Picture", art->transform(), 24);
    Picture(picture->gameObject(), kStageArt[static_cast<std::size_t>(groupID) % std::size(kStageArt)]);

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
    Handle<GUI_ScrollChildCenter> pager;
    Handle<Text> number, name;
    Handle<GUI_Button> previous, next;
    std::vector<Handle<Image>> dots;
    std::vector<std::string> names;

    void Update() override {
        GUI_ScrollChildCenter* p = pager.get();
        if (!p) return;
        const int page = p->targetPage();
        if (page == shown_) return;
        shown_ = page;
        const auto index = static_cast<std::size_t>(page);
        if (Text* t = number.get()) t->text("CHAPTER " + std::to_string(page + 1));
        if (Text* t = name.get()) t->text(index < names.size() ? names[index] : std::string());
        if (GUI_Button* b = previous.get()) b->gameObject()->SetActive(page > 0);
        if (GUI_Button* b = next.get()) b->gameObject()->SetActive(page + 1 < p->pageCount());
        for (std::size_t i = 0; i < dots.size(); ++i)
            if (Image* dot = dots[i].get()) {
                dot->color(i == index ? kGold : Color{1, 1, 1, 0.55f});
                dot->rectTransform()->sizeDelta(i == index ? Vector2{72, 24} : Vector2{24, 24});
            }
    }

private:
    int shown_ = -1;
};

void BuildLevelSelect(Transform* canvas, GameLevelManager* manager) {
    RectTransform* area = ScreenArea("LevelSelect", canvas);
    GameObject* screenObject = area->gameObject();

    // Header: the chapter's number and name between the arrows.
    RectTransform* header = Box("ChapterHeader", area->transform(), {0.5f, 1}, {696, 144}, {0, 0});
    Sliced(header->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* numberBox = Box("Number", header->transform(), {0.5f, 1}, {600, 48}, {0, -14});
    Text* number = FitLabel("Text", numberBox->transform(), "", 36, 24);
    number->color(kGold);
    RectTransform* nameBox = Box("Name", header->transform(), {0.5f, 0}, {600, 72}, {0, 16});
    Text* name = FitLabel("Text", nameBox->transform(), "", 60, 32);

    // The pager: a masked window one page wide; the content's left edge sits in its middle.
    // The pager's page positions are about the window's centre, so its pivot is there.
    RectTransform* view = CentredBox("Pager", area->transform(), {0.5f, 1}, {kPagerWidth, kPagerHeight},
                                     {0, -168 - kPagerHeight * 0.5f});
    auto* viewImage = view->gameObject()->AddComponent<Image>();
    viewImage->color({1, 1, 1, 1});
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic(false);
    const int chapters = manager ? manager->groupCount() : 0;
    RectTransform* content = Box("Content", view->transform(), {0.5f, 0.5f},
                                   {kPagerWidth * static_cast<float>(std::max(chapters, 1)), kPagerHeight}, {0, 0});
    content->pivot({0, 0.5f});
    content->anchoredPosition({0, 0});
    auto* pages = content->gameObject()->AddComponent<GridLayoutGroup>();
    pages->cellSize({kPagerWidth, kPagerHeight});
    pages->constraint(GridLayoutGroup::Constraint::FixedRowCount);
    pages->constraintCount(1);
    pages->startAxis(GridLayoutGroup::Axis::Horizontal);
    auto* pager = view->gameObject()->AddComponent<GUI_ScrollChildCenter>();
    pager->content = content;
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
        Vector2 spacing = baseSpacing;
        if (Transform* first = list->levelRoot.get())
            if (auto* grid = first->gameObject()->GetComponent<GridLayoutGroup>()) spacing = grid->spacing();
        return BuildChapterPage(list->levelGroupRoot.get(), groupID, spacing);
    };
    RectTransform* marker = Box("LastOpenMarker", area->transform(), {0.5f, 0.5f}, kIconSize + Vector2{36, 36}, {0, 0});
    Image* ring = Sliced(marker->gameObject(), ButtonSprite("UI/Button/button_green"), kGold);
    ring->fillCenter(false);
    ring->raycastTarget(false);
    marker->gameObject()->AddComponent<levelAnimation>();
    list->lastFlash = marker->transform();
    screenObject->SetActive(true);

    // Arrows and dots.
    auto* chapterHeader = header->gameObject()->AddComponent<ChapterHeader>();
    chapterHeader->pager = pager;
    chapterHeader->number = number;
    chapterHeader->name = name;
    for (int i = 0; i < chapters; ++i) chapterHeader->names.push_back(manager->GetGroup(i)->name);
    auto step = [pager](int by) { pager->GlideTo(pager->targetPage() + by); };
    chapterHeader->previous = MenuButton("PreviousChapter", area->transform(), {0, 1}, {144, 144}, {96, -72}, "<",
                                         "UI/Button/button_blue", [step](GameObject*) { step(-1); }, true);
    chapterHeader->next = MenuButton("NextChapter", area->transform(), {1, 1}, {144, 144}, {-96, -72}, ">",
                                     "UI/Button/button_blue", [step](GameObject*) { step(1); }, true);
    RectTransform* dotRow = Box("Dots", area->transform(), {0.5f, 0}, {48.0f * chapters + 48, 48}, {0, 24});
    for (int i = 0; i < chapters; ++i) {
        RectTransform* dot = Box("Dot", dotRow->transform(), {0.5f, 0.5f}, {24, 24},
                                   {48.0f * (static_cast<float>(i) - static_cast<float>(chapters - 1) * 0.5f), 0});
        Image* image = Sliced(dot->gameObject(), PanelSprite("UI/Panel/panel"));
        image->pixelsPerUnitMultiplier(4);
        image->raycastTarget(false);
        chapterHeader->dots.emplace_back(image);
    }

    auto* screen = screenObject->AddComponent<LevelSelectScreen>();
    MenuScreenLink::Register(UIType::GameLevel, screen, screen);
}

// The level-info panel: "Level:N", the scores of its three stars, PLAY.
GameObject* BuildLevelInfo(Transform* canvas) {
    Modal modal = BuildModal("LevelInfo", canvas, {840, 984}, "");
    // Live from the start so it registers at once; its first frame hides it.
    auto* info = modal.root->AddComponent<UI_GameLevelInfo>();
    RectTransform* ribbon = Box("Ribbon", modal.panel, {0.5f, 1}, {696, 120}, {0, 0});
    Sliced(ribbon->gameObject(), ButtonSprite("UI/Button/button_blue"))->raycastTarget(false);
    RectTransform* titleArea = Fill("TitleArea", ribbon->transform(), 24);
    titleArea->offsetMin({24, 22});
    info->levelName = FitLabel("Title", titleArea->transform(), "Level:1", 64, 32);

    RectTransform* caption = Box("Caption", modal.panel, {0.5f, 1}, {696, 72}, {0, -168});
    BodyText("Text", caption->transform(), "Score to earn", 44);
    const char* starArt[] = {"UI/stars_1", "UI/stars_2", "UI/stars_3"};
    for (int k = 0; k < 3; ++k) {
        const float y = -264.0f - 144.0f * static_cast<float>(k);
        RectTransform* row = Box("StarRow", modal.panel, {0.5f, 1}, {696, 120}, {0, y});
        Sliced(row->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
        RectTransform* stars = Box("Stars", row->transform(), {0, 0.5f}, {264, 96}, {156, 0});
        Picture(stars->gameObject(), starArt[k]);
        RectTransform* score = Box("Score", row->transform(), {1, 0.5f}, {336, 96}, {-192, 0});
        info->starScoreText[static_cast<std::size_t>(k)] =
            FitLabel("Text", score->transform(), "0", 64, 32, TextAnchor::MiddleRight);
    }
    info->playButton = MenuButton("PlayButton", modal.panel, {0.5f, 0}, {480, 168}, {0, 72}, "PLAY",
                                  "UI/Button/button_green", nullptr);
    MenuButton("CloseButton", modal.panel, {1, 1}, {120, 120}, {-12, -12}, "X", "UI/Button/button_red",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    return modal.root;
}

// ---------------------------------------------------------------------------------------
// The top bar.

void BuildTopBar(Transform* canvas, UI_ButtonTabGroup* tabs) {
    RectTransform* bar = Box("TopBar", canvas, {0.5f, 1}, {0, kTopBarHeight + 24}, {0, 24});
    bar->anchorMin({0, 1});
    bar->anchorMax({1, 1});
    bar->sizeDelta({48, kTopBarHeight + 24});
    Sliced(bar->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    GameObject* topObject = bar->gameObject();
    auto* top = topObject->AddComponent<UI_MainTopUI>();  // reads its fields on its first frame
    top->buttonGroup = tabs;

    // Avatar in a white frame.
    RectTransform* frame = CentredBox("AvatarFrame", bar->transform(), {0, 0}, {168, 168}, {132, 108});
    Sliced(frame->gameObject(), PanelSprite("UI/Panel/panel"));
    RectTransform* avatar = Fill("Avatar", frame->transform(), 12);
    top->Avatarimg = Picture(avatar->gameObject(), "UI/Avatar/avatar_01");

    // Name, rank, experience.
    RectTransform* nameBox = CentredBox("Name", bar->transform(), {0, 0}, {384, 60}, {408, 168});
    top->AvatarName = FitLabel("Text", nameBox->transform(), "", 44, 26, TextAnchor::MiddleLeft);
    RectTransform* rankBox = CentredBox("Rank", bar->transform(), {0, 0}, {384, 48}, {408, 114});
    top->RankText = FitLabel("Text", rankBox->transform(), "", 36, 22, TextAnchor::MiddleLeft);

    RectTransform* expBox = CentredBox("Experience", bar->transform(), {0, 0}, {384, 48}, {408, 54});
    Sliced(expBox->gameObject(), ButtonSprite("UI/Button/button_grey"), {0.55f, 0.6f, 0.7f, 1})
        ->pixelsPerUnitMultiplier(2);
    auto* slider = expBox->gameObject()->AddComponent<Slider>();
    slider->interactable(false);
    RectTransform* fillArea = Fill("FillArea", expBox->transform(), 6);
    RectTransform* fill = Fill("Fill", fillArea->transform());
    Image* fillImage = Sliced(fill->gameObject(), ButtonSprite("UI/Button/button_green"));
    fillImage->pixelsPerUnitMultiplier(2);
    fillImage->raycastTarget(false);
    slider->fillRect(fill);
    slider->minValue(0);
    slider->maxValue(1);
    RectTransform* expLabel = Fill("Percent", expBox->transform());
    top->expText = FitLabel("Text", expLabel->transform(), "", 32, 20);
    top->Fillimage = slider;

    // Coins in a pill.
    RectTransform* coins = CentredBox("Coins", bar->transform(), {1, 0}, {288, 96}, {-312, 108});
    Sliced(coins->gameObject(), PanelSprite("UI/Panel/panel"), {0.2f, 0.25f, 0.36f, 1})->pixelsPerUnitMultiplier(1.5f);
    RectTransform* coin = CentredBox("CoinIcon", coins->transform(), {0, 0.5f}, {96, 96}, {48, 0});
    Picture(coin->gameObject(), "UI/coin");
    RectTransform* goldBox = CentredBox("Gold", coins->transform(), {0, 0.5f}, {156, 72}, {186, 0});
    top->goldText = FitLabel("Text", goldBox->transform(), "", 48, 26, TextAnchor::MiddleRight);

    // Settings.
    GUI_Button* settings = MenuButton("SettingsButton", bar->transform(), {1, 0}, {120, 120}, {-84, 108}, "",
                                      "UI/Button/button_blue", [](GameObject*) {
                                          if (PanelsManager* panels = PanelsManager::instance.get())
                                              if (GameObject* p = panels->panels[kSettingsPanel].get()) p->SetActive(true);
                                      },
                                      true);
    RectTransform* gear = Fill("Icon", settings->transform(), 18);
    Picture(gear->gameObject(), "UI/Tab/settings");
}

// ---------------------------------------------------------------------------------------
// Panels and notices.

GameObject* BuildSettingsPanel(Transform* canvas) {
    Modal modal = BuildModal("SettingsPanel", canvas, {840, 888}, "Settings");
    ComingSoonBody(modal.panel, "UI/Tab/settings", "Settings", 168);
    MenuButton("CloseButton", modal.panel, {0.5f, 0}, {408, 144}, {0, 72}, "OK", "UI/Button/button_green",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    modal.root->SetActive(false);
    return modal.root;
}

GameObject* BuildRatePrompt(Transform* canvas) {
    Modal modal = BuildModal("RatePanel", canvas, {840, 936}, "Rate us");
    auto* rate = modal.root->AddComponent<UI_RateUs>();
    RectTransform* stars = Box("Stars", modal.panel, {0.5f, 1}, {432, 162}, {0, -168});
    Picture(stars->gameObject(), "UI/stars_3");
    RectTransform* text = Box("Text", modal.panel, {0.5f, 1}, {696, 120}, {0, -360});
    BodyText("Text", text->transform(), "Enjoying the range?\nTell us with a rating!", 44);
    MenuButton("RateNow", modal.panel, {0.5f, 0}, {552, 144}, {0, 360}, "Rate now", "UI/Button/button_green",
               [rate](GameObject*) { rate->Rateyes(); });
    MenuButton("NotNow", modal.panel, {0.5f, 0}, {264, 120}, {-144, 192}, "Later", "UI/Button/button_blue",
               [rate](GameObject*) { rate->Rateno(); });
    MenuButton("Never", modal.panel, {0.5f, 0}, {264, 120}, {144, 192}, "Never", "UI/Button/button_grey",
               [rate](GameObject*) { rate->Ratenever(); });
    return modal.root;
}

GameObject* BuildTutorial(Transform* canvas) {
    Modal modal = BuildModal("TutorialPanel", canvas, {840, 1032}, "");
    auto* tutorial = modal.root->AddComponent<UI_TutorialPanel>();
    RectTransform* ribbon = Box("Ribbon", modal.panel, {0.5f, 1}, {696, 120}, {0, 0});
    Sliced(ribbon->gameObject(), ButtonSprite("UI/Button/button_blue"))->raycastTarget(false);
    RectTransform* titleArea = Fill("TitleArea", ribbon->transform(), 24);
    titleArea->offsetMin({24, 22});
    tutorial->title = FitLabel("Title", titleArea->transform(), "", 64, 32);
    struct PageArt {
        const char* name;
        const char* art;
        Handle<Image> UI_TutorialPanel::*slot;
    };
    const PageArt pages[] = {{"Challenge", "UI/Tab/battle", &UI_TutorialPanel::challenge},
                             {"Achievement", "UI/rank_03", &UI_TutorialPanel::achievement},
                             {"Shop", "UI/Tab/store", &UI_TutorialPanel::shop}};
    for (const PageArt& page : pages) {
        RectTransform* box = Box(page.name, modal.panel, {0.5f, 1}, {336, 336}, {0, -168});
        tutorial->*page.slot = Picture(box->gameObject(), page.art);
    }
    RectTransform* desc = Box("Description", modal.panel, {0.5f, 1}, {696, 216}, {0, -528});
    Text* descText = BodyText("Text", desc->transform(), "", 48);
    descText->supportRichText(true);
    tutorial->desc = descText;
    MenuButton("OkButton", modal.panel, {0.5f, 0}, {408, 144}, {0, 72}, "OK", "UI/Button/button_green",
               [tutorial](GameObject*) { tutorial->Hide(); });
    return modal.root;
}

GameObject* BuildExitConfirmation(Transform* canvas, PanelsManager* manager) {
    Modal modal = BuildModal("ExitPanel", canvas, {840, 648}, "Quit");
    RectTransform* text = Box("Text", modal.panel, {0.5f, 1}, {696, 168}, {0, -192});
    BodyText("Text", text->transform(), "Leave the range for now?", 52);
    MenuButton("YesButton", modal.panel, {0.5f, 0}, {312, 144}, {-180, 72}, "Yes", "UI/Button/button_red",
               [manager](GameObject*) { manager->ExitYes(); });
    MenuButton("NoButton", modal.panel, {0.5f, 0}, {312, 144}, {180, 72}, "No", "UI/Button/button_green",
               [manager](GameObject*) { manager->ExitNo(); });
    modal.root->SetActive(false);
    return modal.root;
}

void BuildTips(Transform* canvas) {
    RectTransform* toast = Box("TipsPanel", canvas, {0.5f, 1}, {768, 120}, {0, -kScreenTop - 24});
    Sliced(toast->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* area = Fill("TextArea", toast->transform(), 24);
    FitLabel("Text", area->transform(), UI_TipsUI::kRestingText, 48, 26);
    AppearTween(toast->gameObject());
    toast->gameObject()->AddComponent<UI_TipsUI>();  // hides itself until a tip comes
}

void BuildBackdrop() {
    auto* settings = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    settings->skyTopColor = {0.1f, 0.22f, 0.5f, 1};
    settings->skyBottomColor = {0.62f, 0.78f, 0.92f, 1};
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    cameraObject->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
}

}  // namespace

void BuildMainMenuScene(Engine& engine, const Scene&) {
    BuildBackdrop();
    Transform* canvas = CreateCanvas("MenuCanvas");
    GameLevelManager* levels = GameContent::current() ? GameContent::current()->levels().manager() : nullptr;

    // Tab screens first (drawn lowest), then the bars, then what opens over them.
    BuildLevelSelect(canvas, levels);
    BuildComingSoonScreens(canvas);
    UI_ButtonTabGroup* tabs = BuildTabBar(canvas);
    for (const auto& tab : tabs->buttons)
        if (UI_ButtonTab* t = tab.get())
            if (auto* button = t->gameObject()->GetComponent<GUI_Button>()) ClickFeel(button);

    BuildTopBar(canvas, tabs);
    BuildTips(canvas);

    GameObject* managerObject = GameObject::Create("PanelsManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<PanelsManager>();
    // Slots 0-2, 4 and 5 belong to screens still to come (battle lobby, rank-up ...).
    manager->panels.resize(9);
    manager->panels[kLevelInfoPanel] = BuildLevelInfo(canvas);
    manager->panels[PanelsManager::kRatePanel] = BuildRatePrompt(canvas);
    manager->panels[PanelsManager::kTutorialPanel] = BuildTutorial(canvas);
    manager->panels[kSettingsPanel] = BuildSettingsPanel(canvas);
    manager->Exitpanel = BuildExitConfirmation(canvas, manager);
    manager->backsound = engine.resources().Load<AudioClip>("Sound/click");
    managerObject->SetActive(true);

    Zarn_AudioManager::inter()->Play(kMenuMusic, true);
}

}  // namespace vantor
