#include "content/UiBuilders.h"

#include <algorithm>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "screens/widgets/UiSprites.h"

namespace vantor {

namespace {
// The art folder's button skins share one template: rounded corners of this many pixels
// (left, bottom, right, top), see assets/assets.json.
constexpr Vector4 kButtonBorder{40, 44, 40, 36};
constexpr Vector4 kPanelBorder{40, 40, 40, 40};
// Labels cast a soft drop shadow down and to the right, a little longer for larger type, so
// white text stays readable over the sky, the sand and light button faces.
constexpr Color kLabelShadow{0, 0, 0, 0.75f};
constexpr float kLabelShadowPerFontUnit = 0.08f;
constexpr float kLabelShadowMinimum = 2;
// Outlined white labels: a thin ink rim all round.
constexpr Color kLabelOutline{0.15f, 0.19f, 0.27f, 0.9f};
constexpr float kLabelOutlineWidth = 3;


}  // namespace

Transform* CreateCanvas(const char* name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder(sortingOrder);
    return go->transform();
}

RectTransform* UiBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorsAndPivot(anchor, anchor);
    rt->sizeDelta(size);
    rt->anchoredPosition(offset);
    return rt;
}

namespace {

// A centred label filling its parent, without any effect yet.
Text* PlainLabel(const char* name, Transform* parent, std::string text, int size, Color color) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->AddComponent<RectTransform>()->Stretch();
    auto* label = go->AddComponent<Text>();
    label->text(std::move(text));
    label->fontSize(size);
    label->color(color);
    label->alignment(TextAnchor::MiddleCenter);
    label->raycastTarget(false);
    return label;
}

}  // namespace

Text* Label(const char* name, Transform* parent, std::string text, int size, Color color) {
    Text* label = PlainLabel(name, parent, std::move(text), size, color);
    auto* shadow = label->gameObject()->AddComponent<Shadow>();
    shadow->effectColor(kLabelShadow);
    const float distance = std::max(kLabelShadowMinimum, static_cast<float>(size) * kLabelShadowPerFontUnit);
    shadow->effectDistance({distance, -distance});
    return label;
}

Text* OutlinedLabel(const char* name, Transform* parent, std::string text, int size) {
    Text* label = PlainLabel(name, parent, std::move(text), size, Color::white());
    auto* outline = label->gameObject()->AddComponent<Outline>();
    outline->effectColor(kLabelOutline);
    outline->effectDistance({kLabelOutlineWidth, kLabelOutlineWidth});
    return label;
}

Button* LabelledButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, Color face, std::shared_ptr<Sprite> faceSprite) {
    RectTransform* box = UiBox(name, parent, anchor, size, offset);
    auto* image = box->gameObject()->AddComponent<Image>();
    image->color(face);
    if (faceSprite) {
        image->sprite(std::move(faceSprite));
        image->type(Image::Type::Sliced);
    }
    auto* button = box->gameObject()->AddComponent<Button>();
    Label("Caption", box->transform(), caption, static_cast<int>(size.y * 0.4f), Color::white());
    return button;
}

std::shared_ptr<Sprite> ButtonSprite(const char* path) { return SlicedSprite(path, kButtonBorder); }
std::shared_ptr<Sprite> PanelSprite(const char* path) { return SlicedSprite(path, kPanelBorder); }
std::shared_ptr<Sprite> PictureSprite(const char* path) { return SlicedSprite(path, {0, 0, 0, 0}); }

}  // namespace vantor
