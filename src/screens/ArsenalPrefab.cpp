/*
 * Builds the main menu's arsenal page in code and wires it to a UI_ArsenalManagerUI. The
 * catalogue's guns, sights and bullets become ItemData entries in the manager's lists, next to a
 * tile prefab and a grid to hold the tiles. A separate studio in the world has a light, a camera
 * and a swinging stand with three model roots; the manager receives FrameModel as its onModelShown
 * hook, which sizes a model for the viewer. UIViewport ties that camera to two corner markers in
 * the panel. The screen object stays inactive until its fields are filled, then is switched on.
 */
#include "screens/ArsenalPrefab.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Light.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/UI_Arsenal_ItemUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_Materials.h"
#include "screens/widgets/UIViewport.h"
#include "screens/widgets/UiKit.h"
#include "shooting/ArsenalCatalog.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingRedDot.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

constexpr float kTau = 6.28318530718f;
constexpr Vector2 kTileSize{240, 264};
constexpr Vector3 kStudio{0, -200, 0};  // far below the menu camera's view

// Swings the shown model about the vertical, around its side view, on real time so the
// viewer keeps moving whatever the game clock does.
class ViewerSwing final : public Component {
public:
    void Update() override {
        // The sine keeps the yaw between 62 and 118 degrees: 90 at t = 0, 118 at 1.75 seconds, a
        // quarter of the period, and 90 again at 3.5.
        const float t = engine().time().unscaledTime();
        transform()->localEulerAngles({0, 90 + kViewerSwingDegrees * std::sin(kTau * t / kViewerSwingSeconds), 0});
    }
};

// Depth-first search that tests the node itself before its children and returns the first match,
// so with duplicate names the earlier branch wins. A null start or no match gives null.
Transform* FindDeep(Transform* t, std::string_view name) {
    if (!t) return nullptr;
    if (t->gameObject()->name() == name) return t;
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (Transform* found = FindDeep(t->GetChild(i), name)) return found;
    return nullptr;
}

// Scales and shifts the viewer root so the model's bounds, centred on the turning axis,
// span kViewerSpan; the rifle carries the equipped scope on its mount.
void FrameModel(Transform* root, GameObject* model) {
    if (!root || !model) return;
    // GunRoot is the name BuildArsenalScreen gives the rifle's root; if it were renamed there
    // alone, no scope would be mounted. A missing selection, component, uiModel or mount point
    // leaves the rifle bare. The scope goes on before the measuring below so that the bounds and
    // the layer change include it.
    if (root->gameObject()->name() == "GunRoot")
        if (GameObject* scope = GameController::selectedRedDot.get())
            if (auto* redDot = scope->GetComponent<ShootingRedDot>(); redDot && redDot->uiModel)
                if (Transform* mount = FindDeep(model->transform(), "RedDotPosition")) Instantiate(redDot->uiModel, mount);
    // The box starts inverted, so the first vertex sets both corners. A model without vertices
    // leaves it inverted, which the check further down relies on.
    Vector3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    Transform* frame = model->transform();
    for (MeshFilter* filter : model->GetComponentsInChildren<MeshFilter>())
        if (const auto& mesh = filter->mesh())
            for (const Vector3& v : mesh->vertices) {
                // Going through world space into the model's own frame cancels the stand's current
                // swing and whatever scale and offset the root still has. The result fits the
                // root's space as long as the model sits under it with no offset, turn or scale of
                // its own.
                const Vector3 p = frame->InverseTransformPoint(filter->transform()->TransformPoint(v));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
    // Done before the early return, so a model without meshes also lands on the viewer's layer.
    SetLayerRecursively(model, kArsenalViewerLayer);
    // No vertex was found: the root keeps the scale and position it had.
    if (!(hi.x >= lo.x)) return;
    const Vector3 extent = hi - lo;
    // The floor of 1e-4 avoids a division by zero when the bounds are a single point. An extent of
    // 2 by 0.5 by 0.25 gives a scale of 0.92 / 2 = 0.46.
    const float largest = std::max({extent.x, extent.y, extent.z, 1e-4f});
    const float scale = kViewerSpan / largest;
    root->localScale(Vector3{scale});
    // The offset is multiplied by the scale because a transform scales before it moves. With
    // bounds from x = 0 to 2 and a scale of 0.46, the root moves to x = -0.46 and the model's
    // centre lands on the stand's axis.
    root->localPosition(-(lo + hi) * 0.5f * scale);
}

// A tile: the item's icon on a light card, its status line at the foot, a padlock while it
// is locked and a green bar under the status while it is equipped.
Prefab TilePrefab() {
    // The sprites are fetched once and captured by value, so the prefab's copies share them and
    // the lambda can outlive this call.
    auto card = PanelSprite("UI/Panel/panel");
    auto lock = PictureSprite("UI/lock");
    auto bar = ButtonSprite("UI/Button/button_green");
    return Prefab{"ItemTile", [card, lock, bar](Transform* parent) {
                      GameObject* go = Child("ItemTile", parent);
                      go->AddComponent<RectTransform>()->sizeDelta(kTileSize);
                      Image* face = SkinImage(go, card);
                      auto* button = go->AddComponent<GUI_Button>();
                      button->targetGraphic(face);
                      ClickFeel(button);
                      auto* tile = go->AddComponent<UI_Arsenal_ItemUI>();
                      tile->button = button;

                      // Made before the status text, since later siblings draw over earlier ones.
                      // The bar is stored as unlockUI although it marks the equipped item; the
                      // padlock is lockUI.
                      RectTransform* equipped = Box("Equipped", go->transform(), {0.5f, 0}, {216, 72}, {0, 12});
                      SkinImage(equipped->gameObject(), bar)->raycastTarget(false);
                      tile->unlockUI = equipped->gameObject();
                      RectTransform* status = Box("Status", go->transform(), {0.5f, 0}, {204, 64}, {0, 16});
                      tile->statusText = FitLabel("Text", status->transform(), UI_Arsenal_ItemUI::kLockedText, 38, 24);

                      RectTransform* icon = Box("Icon", go->transform(), {0.5f, 1}, {208, 152}, {0, -20});
                      tile->iconImage = PictureImage(icon->gameObject(), std::shared_ptr<Sprite>());
                      RectTransform* padlock = Box("Lock", go->transform(), {1, 1}, {72, 72}, {-12, -12});
                      PictureImage(padlock->gameObject(), lock);
                      tile->lockUI = padlock->gameObject();
                      return go;
                  }};
}

struct PageTabArt {
    const char* name;
    const char* caption;
    const char* icon;
    Vector2 iconSize;
};
// The order matters: BuildArsenalScreen assigns the manager's four page buttons by index into this
// table.
constexpr PageTabArt kTabs[] = {
    {"GunsPageButton", "GUNS", "UI/Gun/gun_01", {168, 84}},
    {"RedDotsPageButton", "RED DOTS", "UI/Scope/scope_01", {88, 88}},
    {"BulletsPageButton", "BULLETS", "UI/Bullet/bullet_01", {88, 88}},
    {"BoosterPageButton", "BOOSTER", "UI/Booster/clear_wind", {88, 88}},
};

GUI_Button* PageTab(Transform* parent, const PageTabArt& art, float x) {
    GUI_Button* tab = SkinButton(art.name, parent, {0.5f, 1}, {240, 144}, {0, 0}, "UI/Button/button_blue");
    // With the pivot on the tab's top edge, y = 0 puts that edge on the parent's top, and x is the
    // tab's centre measured from the middle.
    auto* rect = tab->GetComponent<RectTransform>();
    rect->pivot({0.5f, 1});
    rect->anchoredPosition({x, 0});
    // Centres icons of different heights in a 96 high band that begins 14 below the tab's top: a
    // height of 84 gives -14 - 6 = -20, a height of 88 gives -14 - 4 = -18.
    RectTransform* icon = Box("Icon", tab->transform(), {0.5f, 1}, art.iconSize, {0, -14 - (96 - art.iconSize.y) / 2});
    PictureImage(icon->gameObject(), art.icon);
    RectTransform* caption = Box("Caption", tab->transform(), {0.5f, 0}, {216, 48}, {0, 18});
    FitLabel("Text", caption->transform(), art.caption, 34, 22);
    ClickFeel(tab);
    return tab;
}

struct BoosterRow {
    const char* icon;
    const char* name;
    const char* text;
};
constexpr BoosterRow kBoosterRows[] = {
    {"UI/Booster/clear_wind", "CLEAR WIND", "Clears the wind away."},
    {"UI/Booster/max_zoom", "MAX ZOOM", "Zooms the scope all the way in."},
    {"UI/Booster/double_score", "DOUBLE SCORE", "Doubles the score of your shots."},
};

// The booster page: what each booster does, drawn over the viewer while that page is up.
Transform* BoosterPanel(Transform* viewer) {
    RectTransform* panel = Box("BoosterPanel", viewer, {0.5f, 1}, {984, 480}, {0, -192});
    for (std::size_t i = 0; i < std::size(kBoosterRows); ++i) {
        const BoosterRow& row = kBoosterRows[i];
        // Cards 144 high at a pitch of 168 start at 0, -168 and -336, so the third ends at 480,
        // exactly the panel's height. A fourth row needs a taller panel.
        Image* card = Panel(row.name, panel->transform(), {0.5f, 1}, {984, 144}, {0, -static_cast<float>(i) * 168},
                            "UI/Panel/panel", 6);
        card->raycastTarget(false);
        RectTransform* icon = Box("Icon", card->transform(), {0, 0.5f}, {120, 120}, {24, 0});
        PictureImage(icon->gameObject(), row.icon);
        DisplayLabel("Name", card->transform(), {0, 1}, {768, 64}, {168, -12}, row.name, 48, Color::white(),
                     TextAnchor::MiddleLeft);
        RectTransform* text = Box("Text", card->transform(), {0, 0}, {768, 56}, {168, 14});
        BodyText("Text", text->transform(), row.text, 38)->alignment(TextAnchor::MiddleLeft);
    }
    return panel->transform();
}

// Wraps a catalogue asset for the manager's lists. Just itemTemplate is set here; the other fields
// keep ItemData's defaults.
std::shared_ptr<ItemData> Entry(GameObject* asset) {
    auto data = std::make_shared<ItemData>();
    data->itemTemplate = asset;
    return data;
}

}  // namespace

UI_ArsenalManagerUI* BuildArsenalScreen(const ArsenalCatalog* arsenal) {
    Camera* menuCamera = Camera::main();
    // Clears bit 9 of the menu camera's mask and leaves its other layers as they were; the
    // viewer's camera below gets exactly that bit.
    if (menuCamera) menuCamera->cullingMask(menuCamera->cullingMask() & ~(1 << kArsenalViewerLayer));

    // Drawn straight after the menu camera's picture, so the viewer's camera draws on top of
    // the panel and the menu's overlay canvas on top of both.
    Transform* canvasRoot = CreateCanvas("ArsenalCanvas");
    auto* canvas = canvasRoot->GetComponent<Canvas>();
    canvas->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->worldCamera(menuCamera);

    RectTransform* area = ScreenArea("ArsenalScreen", canvasRoot);
    GameObject* screenObject = area->gameObject();
    // Inactive while it is built, so the manager added below does not wake before its buttons,
    // labels and lists are set. The SetActive(true) at the end completes this.
    screenObject->SetActive(false);
    Transform* at = area->transform();

    auto* manager = screenObject->AddComponent<UI_ArsenalManagerUI>();
    manager->button_state = {ButtonSprite("UI/Button/button_blue"), ButtonSprite("UI/Button/button_green")};
    // Chosen page tab bright, the others dimmed to slate rather than to black.
    manager->buttonHideColor = {0.5f, 0.56f, 0.68f, 1};

    GUI_Button* tabs[4];
    // The centres are -378, -126, 126 and 378, symmetric about the middle, with gaps of 12 between
    // tabs 240 wide.
    for (int i = 0; i < 4; ++i) tabs[i] = PageTab(at, kTabs[i], -378 + 252 * static_cast<float>(i));
    manager->gunsPageButton = tabs[0];
    manager->redDotsPageButton = tabs[1];
    manager->bulletsPageButton = tabs[2];
    manager->boosterPageButton = tabs[3];

    // The viewer: page title and hint at the top, the model in the middle, its property below.
    Image* viewer = Panel("Viewer", at, {0.5f, 1}, {1032, 720}, {0, -168}, "UI/Panel/panel_dark", 8);
    // The viewer spans 168 to 888 from the top, which leaves 24 below the tabs and 24 above the
    // item list at 912. A change to its height means moving what lies under it.
    Transform* v = viewer->transform();
    manager->pageNameText = DisplayLabel("PageName", v, {0, 1}, {600, 96}, {36, -18}, "GUNS", 76, kGold,
                                         TextAnchor::MiddleLeft);
    RectTransform* hint = Box("Introduction", v, {0, 1}, {960, 56}, {36, -114});
    manager->introductionText = FitLabel("Text", hint->transform(), "", 38, 24, TextAnchor::MiddleLeft);

    RectTransform* modelArea = Box("ModelArea", v, {0.5f, 1}, {984, 432}, {0, -180});
    // Zero-size markers pinned to opposite corners of the model area, so they follow it when the
    // layout changes. UIViewport gets them below as its topLeft and bottomRight.
    RectTransform* topLeft = UiBox("TopLeft", modelArea->transform(), {0, 1}, {0, 0});
    RectTransform* bottomRight = UiBox("BottomRight", modelArea->transform(), {1, 0}, {0, 0});

    RectTransform* property = Box("Property", v, {0.5f, 0}, {984, 96}, {0, 24});
    RectTransform* propertyIcon = Box("Icon", property->transform(), {0, 0.5f}, {96, 96}, {0, 0});
    manager->propertyValueIcon = PictureImage(propertyIcon->gameObject(), std::shared_ptr<Sprite>());
    manager->propertyValueName = DisplayLabel("Name", property->transform(), {0, 0.5f}, {420, 80}, {120, 0}, "", 52,
                                              Color::white(), TextAnchor::MiddleLeft);
    manager->propertyValueText = DisplayLabel("Value", property->transform(), {1, 0.5f}, {456, 80}, {0, 0}, "", 52,
                                              kGold, TextAnchor::MiddleRight);
    // Built after the viewer's other contents, so as a later sibling it covers them.
    manager->itemUIRoot2 = BoosterPanel(v);

    // The item list under the viewer, and the booster page's pointer to the store in its place.
    RectTransform* list = Box("ItemList", at, {0.5f, 1}, {1032, kTileSize.y}, {0, -912});
    auto* grid = list->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize(kTileSize);
    grid->spacing({24, 24});
    grid->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    // Four cells of 240 and three gaps of 24 make 1032, the list's exact width. The list is one
    // tile high, so a fifth item starts a second row that reaches outside it.
    grid->constraintCount(4);
    grid->childAlignment(TextAnchor::MiddleCenter);
    manager->itemUIRoot = list->transform();
    manager->itemUI = TilePrefab();
    manager->BoosterValueText = DisplayLabel("BoosterValue", at, {0.5f, 1}, {984, 120}, {0, -984},
                                             "Get more boosters in the STORE!", 56);

    // One of the two actions shows at a time, in the same place.
    GUI_Button* buy = SkinButton("BuyButton", at, {0.5f, 1}, {528, 156}, {0, -1212}, "UI/Button/button_green");
    RectTransform* coin = Box("Coin", buy->transform(), {0, 0.5f}, {96, 96}, {48, 4});
    PictureImage(coin->gameObject(), "UI/coin");
    RectTransform* price = Box("Price", buy->transform(), {1, 0.5f}, {336, 96}, {-48, 4});
    FitLabel("Text", price->transform(), "0", 68, 36);
    ClickFeel(buy);
    manager->buyButton = buy;
    // No click action is passed; the manager holds this button and the buy button through its
    // fields.
    manager->chooseButton = MenuButton("ChooseButton", at, {0.5f, 1}, {528, 156}, {0, -1212},
                                       UI_ArsenalManagerUI::kChooseText, "UI/Button/button_blue", nullptr);

    // The viewer's studio: a camera fitted to the model area and the turning stand, out of
    // the menu camera's sight and on a layer only the viewer's camera draws.
    GameObject* studio = GameObject::Create("ArsenalStudio");
    studio->transform()->position(kStudio);
    GameObject* light = Engine::current().world().CreateGameObject("ViewerLight", studio->transform());
    light->transform()->forward(glm::normalize(Vector3{0.45f, -0.55f, 0.7f}));
    light->AddComponent<Light>()->intensity = 1.15f;
    GameObject* cameraObject = Engine::current().world().CreateGameObject("ArsenalCamera", studio->transform());
    // The camera is sqrt(0.9 * 0.9 + 4 * 4) = 4.1 away from the stand and looks slightly down at
    // it, well within the clip range of 0.1 to 10.
    cameraObject->transform()->localPosition({0, 0.9f, -4});
    cameraObject->transform()->LookAt(kStudio);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic(true);
    // Clearing depth alone keeps the panel already drawn behind the model; a colour clear would
    // paint over it.
    camera->clearFlags = CameraClearFlags::Depth;
    camera->cullingMask(1 << kArsenalViewerLayer);
    camera->nearClipPlane(0.1f);
    camera->farClipPlane(10);
    camera->depth(1);
    // Starts switched off; the manager gets it as arsenalCamera.
    camera->enabled(false);
    auto* viewport = cameraObject->AddComponent<UIViewport>();
    viewport->sourceCamera = menuCamera;
    viewport->topLeft = topLeft->transform();
    viewport->bottomRight = bottomRight->transform();
    // Half the screen's height in world units: at 9:16 the model area is about 1 unit wide.
    viewport->fullSize = 1;
    manager->arsenalCamera = camera;

    // The swing is on the stand, while FrameModel's scale and offset go on the roots beneath it,
    // so a model turns about its own centre. With both on one transform it would turn about its
    // origin instead, because position is applied after rotation.
    GameObject* stand = Engine::current().world().CreateGameObject("Stand", studio->transform());
    stand->AddComponent<ViewerSwing>();
    // Names and manager fields pair up by index, so both arrays must keep the same order.
    const char* rootNames[] = {"GunRoot", "RedDotRoot", "BulletRoot"};
    Handle<Transform>* roots[] = {&manager->gunRoot, &manager->redDotRoot, &manager->bulletRoot};
    for (int i = 0; i < 3; ++i) *roots[i] = Engine::current().world().CreateGameObject(rootNames[i], stand->transform())->transform();
    manager->onModelShown = FrameModel;

    // Without a catalogue the three lists stay empty. Otherwise they keep catalogue order, so
    // entry i of a list is asset i of its kind.
    if (arsenal) {
        for (int i = 0; i < static_cast<int>(arsenal->guns().size()); ++i) manager->gunDatas.push_back(Entry(arsenal->GunAsset(i)));
        for (int i = 0; i < static_cast<int>(arsenal->redDots().size()); ++i)
            manager->redDotDatas.push_back(Entry(arsenal->RedDotAsset(i)));
        for (int i = 0; i < static_cast<int>(arsenal->bullets().size()); ++i)
            manager->bulletDatas.push_back(Entry(arsenal->BulletAsset(i)));
    }
    AppearTween(viewer->gameObject());
    // Wakes now, filling the equipment slots with the menu; the tab bar hides it at its start.
    screenObject->SetActive(true);
    return manager;
}

}  // namespace vantor::mainmenu
