/*
 * Builds a screen of interface features in three layers. The main camera draws the panel canvas
 * with its clipped list, masked avatar and coins; a second camera then draws a turning crate over
 * a rect of that panel; a separate overlay canvas carries the title and buttons. An empty box on
 * the panel links the first two layers: CameraOnRect reads its corners every frame and moves the
 * second camera's viewport there. The crate's layer keeps it out of the main camera's picture.
 */
#include "content/UiTestScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/MeshFactory.h"
#include "screens/widgets/UiKit.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiParticles.h"

namespace vantor {

using namespace ui;

namespace {

using namespace uitest;

// Keeps a camera's viewport on a rect of the interface, whatever the window's shape.
class CameraOnRect final : public Component {
public:
    Handle<RectTransform> target;
    void LateUpdate() override {
        RectTransform* rt = target.get();
        const Screen& screen = engine().screen();
        // Keeps the last viewport when the box is gone, and avoids dividing by zero while the
        // window has no size.
        if (!rt || screen.width <= 0 || screen.height <= 0) return;
        const auto corners = rt->GetWorldCorners();  // window pixels
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        // Camera rects are fractions of the window, measured here from corner 0 to the opposite
        // corner 2. With the canvas at one pixel per unit in a 1080 x 1920 window, kViewport
        // becomes about {0.611, 0.198, 0.278, 0.156}. The camera must be on this same object.
        GetComponent<Camera>()->rect({corners[0].x / w, corners[0].y / h, (corners[2].x - corners[0].x) / w,
                                      (corners[2].y - corners[0].y) / h});
    }
};

class Turn final : public Component {
public:
    // Scaled by frame time, so the crate turns 40 degrees a second at any frame rate, a full turn
    // in 9 seconds.
    void Update() override { transform()->Rotate(Vector3{0, 40 * engine().time().deltaTime(), 0}, Space::World); }
};

// A white disc with a soft rim, the shape round avatars are cut to.
std::shared_ptr<Sprite> CircleSprite() {
    constexpr int kSize = 256;
    auto t = std::make_shared<Texture>("uitest-circle", kSize, kSize);
    t->pixels.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
            // Distance inwards from the circle's rim, in pixels, taken at the pixel's centre.
            // Clamped to 0..1 it becomes alpha, giving a rim one pixel wide: at y 128, x 254 is
            // 1.5 inside and opaque, x 255 is 0.5 inside and gets alpha 127, while the corners are
            // negative and get 0.
            const float edge = kSize / 2.0f - std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(edge, 0.0f, 1.0f) * 255));
        }
    return std::make_shared<Sprite>("uitest-circle", t, Rect{0, 0, kSize, kSize});
}

// Anchor and pivot are both the bottom-left corner, so r is measured from the parent's
// bottom-left, not the canvas's. Nested blocks therefore start again from {0, 0}.
Image* Block(const char* name, Transform* parent, Rect r, Color color, std::shared_ptr<Sprite> sprite = nullptr) {
    RectTransform* box = UiBox(name, parent, {0, 0}, {r.width, r.height}, {r.x, r.y});
    auto* image = box->gameObject()->AddComponent<Image>();
    image->color(color);
    if (sprite) image->sprite(std::move(sprite));
    return image;
}

void BuildList(Transform* canvas) {
    GameObject* viewport = Block("ListViewport", canvas, kListViewport, {0.88f, 0.86f, 0.8f, 1})->gameObject();
    viewport->AddComponent<RectMask2D>();
    for (int i = 0; i < kRowCount; ++i) {
        // Canvas y grows upwards, so rows are placed down from the viewport's height of 560. Tops
        // fall at 540, 370, 200, 30 and -140: the fourth row shows only its upper 30 units and the
        // fifth is clipped entirely.
        const float top = kListViewport.height - kRowGap - static_cast<float>(i) * (kRowSize.y + kRowGap);
        Image* row = Block("Row", viewport->transform(), {0, top - kRowSize.y, kRowSize.x, kRowSize.y}, kRowColor);
        OutlinedLabel("Caption", row->transform(), "Row " + std::to_string(i + 1), 64);
    }
}

void BuildAvatar(Transform* canvas) {
    const float half = kAvatarSize / 2;
    const Rect square{kAvatarCentre.x - half, kAvatarCentre.y - half, kAvatarSize, kAvatarSize};
    Image* frame = Block("AvatarMask", canvas, square, Color::white(), CircleSprite());
    // The disc only shapes the mask; its own white is not drawn.
    frame->gameObject()->AddComponent<Mask>()->showMaskGraphic(false);
    // Comes before the face so it lies behind it, and still fills the circle when the picture is
    // absent.
    Block("AvatarBackdrop", frame->transform(), {0, 0, kAvatarSize, kAvatarSize}, kAvatarBackdrop);
    if (auto face = PictureSprite("UI/Avatar/avatar_03"))
        Block("AvatarFace", frame->transform(), {0, 0, kAvatarSize, kAvatarSize}, {0.98f, 0.8f, 0.62f, 1}, face);
}

void BuildViewport(Transform* canvas) {
    // A border of 16 units on every side, hence 32 more in width and height.
    const Rect frame{kViewport.x - 16, kViewport.y - 16, kViewport.width + 32, kViewport.height + 32};
    Block("ViewportFrame", canvas, frame, {1, 1, 1, 1}, PanelSprite("UI/Panel/panel_dark"))->type(Image::Type::Sliced);
    // Has no graphic of its own; it exists to give CameraOnRect the exact area inside the frame.
    RectTransform* inner = UiBox("ViewportRect", canvas, {0, 0}, {kViewport.width, kViewport.height}, {kViewport.x, kViewport.y});

    GameObject* camObject = GameObject::Create("ViewportCamera");
    camObject->transform()->position({0, 1.2f, -3.2f});
    camObject->transform()->LookAt(Vector3{0, 0.4f, 0});
    auto* cam = camObject->AddComponent<Camera>();
    cam->depth(1);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kViewportClear;
    // Pairs with the main camera's mask, which leaves out this one layer. The crate must stay on
    // it, or it would vanish here and appear behind the panel's scene instead.
    cam->cullingMask(1 << kViewportLayer);
    camObject->AddComponent<CameraOnRect>()->target = inner;

    auto wood = std::make_shared<Material>("uitest-crate", "Standard");
    wood->color({0.73f, 0.46f, 0.24f, 1});
    GameObject* crate = GameObject::Create("Crate");
    crate->layer(kViewportLayer);
    crate->AddComponent<MeshFilter>()->mesh(MeshFactory::Cube({1.1f, 1.1f, 1.1f}));
    crate->AddComponent<MeshRenderer>()->sharedMaterial(wood);
    crate->AddComponent<Turn>();
}

void BuildCoins(Transform* canvas) {
    RectTransform* source = UiBox("CoinBurst", canvas, {0, 0}, {10, 10}, kCoinSource);
    auto* ps = source->gameObject()->AddComponent<ParticleSystem>();
    ps->texture = Engine::current().resources().Load<Texture>("UI/coin");
    ps->startColor = Color::white();
    ps->startSize = 70;
    ps->startSizeVariation = 0.2f;
    ps->startSpeed = 420;
    ps->shapeAngle = 180;
    ps->gravity = {0, -500, 0};
    ps->startLifetime = 1.4f;
    // With lifetimes of 1.4 seconds this keeps about 20 coins alive, and prewarming has them in
    // flight from the first frame. One launched straight up at 420 against a pull of 500 peaks
    // about 176 units above the source after 0.84 seconds.
    ps->emissionRate = 14;
    ps->startRotationSpeed = 90;
    ps->prewarm = true;
    source->gameObject()->AddComponent<UiParticles>();
}

void BuildOverlay() {
    // Sorted above the panel canvas, which keeps the default order of 0.
    Transform* overlay = CreateCanvas("Overlay", 10);
    RectTransform* title = UiBox("Title", overlay, {0.5f, 1}, {1000, 170}, {0, -60});
    OutlinedLabel("Text", title->transform(), "UI <color=orange>toolkit</color>", 110);

    // Two buttons 440 wide, pinned to opposite ends of 960, leave a gap of 80 between them.
    RectTransform* faded = UiBox("FadedGroup", overlay, {0.5f, 0}, {960, 150}, {0, 70});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha(0.5f);
    LabelledButton("Faded", faded->transform(), {0, 0.5f}, {440, 150}, {0, 0}, "Faded", Color::white(),
                   ButtonSprite("UI/Button/button_blue"));
    Button* swap = LabelledButton("Swap", faded->transform(), {1, 0.5f}, {440, 150}, {0, 0}, "Press me", Color::white(),
                                  ButtonSprite("UI/Button/button_green"));
    // The swap button sits in the faded group too: its own group gives it back full strength.
    swap->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups(true);
    swap->transition(Selectable::Transition::SpriteSwap);
    swap->spriteState({ButtonSprite("UI/Button/button_blue"), ButtonSprite("UI/Button/button_red"), ButtonSprite("UI/Button/button_grey")});
}

}  // namespace

void BuildUiTestScene(Engine&, const Scene&) {
    GameObject* mainCamera = GameObject::Create("MainCamera");
    mainCamera->tag("MainCamera");
    mainCamera->transform()->position({0, 1.6f, -6});
    auto* cam = mainCamera->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->cullingMask(~(1 << kViewportLayer));

    // The panel and everything on it draw with the main camera, so the viewport camera,
    // which draws next, lands on top of it.
    Transform* canvas = CreateCanvas("Panel");
    auto* c = canvas->GetComponent<Canvas>();
    c->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    c->worldCamera(cam);
    Block("Panel", canvas, kPanel, Color::white(), PanelSprite("UI/Panel/panel"))->type(Image::Type::Sliced);
    BuildList(canvas);
    BuildAvatar(canvas);
    BuildViewport(canvas);
    BuildCoins(canvas);
    BuildOverlay();
}

}  // namespace vantor
