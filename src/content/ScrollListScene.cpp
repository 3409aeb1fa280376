/*
 * Builds a long scrolling list out of UI boxes and sets it gliding. The list is a view that masks
 * its children, a content column inside it whose height follows its rows, and one row after
 * another with its picture, texts and button. The scene adds a camera with a plain background, a
 * title above the list, and a component that moves the scroll position each frame until a press.
 * The list builder takes the canvas and row count, so it can be used apart from this scene.
 */
#include "content/ScrollListScene.h"

#include <cmath>
#include <string>

#include "screens/widgets/UiKit.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace vantor {

using namespace ui;

namespace {

using namespace uilist;

// Glides the list from end to end and back until the first touch.
class GlideUntilTouched final : public Component {
public:
    Handle<ScrollRect> list;
    void Update() override {
        ScrollRect* scroll = list.get();
        if (!scroll) return;
        // A press is remembered for good, so the glide never resumes and fights the player for the
        // scroll position.
        if (engine().input().GetMouseButtonDown()) touched_ = true;
        if (touched_) return;
        // Unscaled time keeps the list moving when the game's time scale is zero.
        t_ += engine().time().unscaledDeltaTime();
        // The cosine keeps the position between 0 and 1 and slows it at both ends. It starts at 1,
        // reaches 0 after about 12.6 s (pi / 0.25) and is back at 1 after about 25.1 s.
        scroll->verticalNormalizedPosition(0.5f + 0.5f * std::cos(t_ * 0.25f));
    }

private:
    float t_ = 0;
    bool touched_ = false;
};

// A box in a row, pinned by its left edge at `x` and by its vertical centre at `y` from the
// row's middle.
RectTransform* InRow(const char* name, Transform* row, float x, float y, Vector2 size) {
    RectTransform* rt = UiBox(name, row, {0, 0.5f}, size, {x, y});
    // With the pivot on the left edge, x is the distance from the row's left side whatever the
    // box's width.
    rt->pivot({0, 0.5f});
    return rt;
}

Text* RowText(const char* name, Transform* row, float y, Vector2 size, std::string text, int fontSize, Color color) {
    // 196 clears the avatar, which starts at 36 and is 132 wide, and leaves a gap of 28.
    RectTransform* box = InRow(name, row, 196, y, size);
    auto* label = box->gameObject()->AddComponent<Text>();
    label->text(std::move(text));
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(TextAnchor::MiddleLeft);
    label->raycastTarget(false);
    return label;
}

}  // namespace

ScrollRect* BuildScrollList(Transform* canvas, int rows) {
    World& world = Engine::current().world();
    RectTransform* view = world.CreateGameObject("List", canvas)->AddComponent<RectTransform>();
    view->Stretch();
    view->offsetMin({48, 72});
    // The title box ends 48 + 168 = 216 below the canvas top, so 264 leaves 48 between it and the
    // list.
    view->offsetMax({-48, -264});
    auto* backdrop = view->gameObject()->AddComponent<Image>();
    backdrop->color({1, 1, 1, 1});
    if (auto panel = PanelSprite("UI/Panel/panel_dark")) {
        backdrop->sprite(panel);
        backdrop->type(Image::Type::Sliced);
    }
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);

    RectTransform* content = world.CreateGameObject("Content", view->transform())->AddComponent<RectTransform>();
    content->anchorMin({0, 1});
    content->anchorMax({1, 1});
    // Anchored and pivoted at the top, the content grows downwards as rows are added and its first
    // row stays in place.
    content->pivot({0.5f, 1});
    content->sizeDelta({0, 0});
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing(kRowSpacing);
    column->padding({24, 24, 24, 24});
    // The column sets the row widths, which is why each row gives 0 for its own.
    column->childControlWidth(true);
    column->childForceExpandWidth(true);
    // The scroll range needs the real content height. For 200 rows that is 200 * 168 + 199 * 24 +
    // 48 of padding = 38424.
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->content(content);

    const auto rowSkin = PanelSprite("UI/Panel/panel");
    const auto playSkin = ButtonSprite("UI/Button/button_green");
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = world.CreateGameObject("Row", content->transform())->AddComponent<RectTransform>();
        row->sizeDelta({0, kRowHeight});
        auto* face = row->gameObject()->AddComponent<Image>();
        if (rowSkin) {
            face->sprite(rowSkin);
            face->type(Image::Type::Sliced);
        }
        Transform* r = row->transform();
        char avatar[32];
        // Ten pictures repeat: row 0 takes avatar_01, row 9 avatar_10 and row 10 avatar_01 again.
        std::snprintf(avatar, sizeof avatar, "UI/Avatar/avatar_%02d", i % 10 + 1);
        auto* icon = InRow("Avatar", r, 36, 0, {132, 132})->gameObject()->AddComponent<Image>();
        icon->sprite(PictureSprite(avatar));
        icon->color({0.98f, 0.8f, 0.62f, 1});
        RowText("Name", r, 28, {520, 64}, "Player " + std::to_string(i + 1), 48, {0.15f, 0.19f, 0.27f, 1});
        // Scores fall by 997 a row, so the list looks ranked: the 200th row shows 51597. Past 251
        // rows they would turn negative.
        RowText("Score", r, -36, {520, 48}, std::to_string(250000 - i * 997) + " points", 34, {0.43f, 0.47f, 0.53f, 1});
        RectTransform* play = UiBox("Play", r, {1, 0.5f}, {220, 112}, {-32, 0});
        // Pivoted on its right edge, the button stays 32 inside the row's right side at any row
        // width.
        play->pivot({1, 0.5f});
        auto* skin = play->gameObject()->AddComponent<Image>();
        if (playSkin) {
            skin->sprite(playSkin);
            skin->type(Image::Type::Sliced);
        }
        play->gameObject()->AddComponent<Button>();
        Label("Caption", play->transform(), "Play", 46, Color::white());
    }
    return scroll;
}

void BuildScrollListScene(Engine&, const Scene&) {
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    auto* cam = cameraObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.24f, 0.61f, 0.92f, 1};

    Transform* canvas = CreateCanvas("ListCanvas");
    RectTransform* title = UiBox("Title", canvas, {0.5f, 1}, {1000, 168}, {0, -48});
    Label("Text", title->transform(), "Leaderboard", 104, Color::white());
    ScrollRect* scroll = BuildScrollList(canvas, kRows);
    GameObject::Create("Glide")->AddComponent<GlideUntilTouched>()->list = scroll;
}

}  // namespace vantor
