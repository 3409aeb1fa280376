/*
 * Builds screen pieces by creating an object, giving it a rect and then adding graphics and
 * behaviour. The helpers stack: UiBox fixes the rect, CentredBox and Box move its pivot to the
 * middle, SkinImage and AddText draw on it, and the buttons, ribbon and modal are put together
 * from those. Nothing is remembered between calls, so a caller reaches a piece later through the
 * pointer it got back. Sprites come back null when a picture cannot be loaded, and SkinImage then
 * leaves its image without one.
 */
#include "screens/widgets/UiKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/AnimationCurve.h"
#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_ScaleTween.h"
#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace vantor::ui {

namespace {
// Labels cast a soft drop shadow down and to the right, a little longer for larger type, so
// white text stays readable over the sky, the sand and light button faces.
constexpr Color kLabelShadow{0, 0, 0, 0.75f};
constexpr float kLabelShadowPerFontUnit = 0.08f;
// Takes over below size 25, where 0.08 per unit would give less than 2: size 20 would get 1.6 and
// gets 2, while size 40 gets 3.2.
constexpr float kLabelShadowMinimum = 2;
constexpr Color kPanelShadow{0, 0, 0, 0.35f};
constexpr Color kModalDim{0.04f, 0.06f, 0.12f, 0.62f};

// A centred label filling its parent, without any effect yet.
Text* PlainLabel(const char* name, Transform* parent, std::string text, int size, Color color) {
    GameObject* go = Child(name, parent);
    go->AddComponent<RectTransform>()->Stretch();
    return AddText(go, std::move(text), size, color);
}
}  // namespace

std::shared_ptr<Sprite> SlicedSprite(const char* path, Vector4 border) {
    // No path (a literal nullptr picks the path overloads) is no picture, like missing art.
    if (!path) return nullptr;
    auto texture = Engine::current().resources().Load<Texture>(path);
    if (!texture) return nullptr;
    return std::make_shared<Sprite>(texture->name(), texture,
                                    Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                                    Vector2{0.5f, 0.5f}, border);
}

// The border chosen here also decides how SkinImage draws: a left border of 40 selects slicing,
// the zero border of a picture does not.
std::shared_ptr<Sprite> ButtonSprite(const char* path) { return SlicedSprite(path, kButtonBorder); }
std::shared_ptr<Sprite> PanelSprite(const char* path) { return SlicedSprite(path, kPanelBorder); }
std::shared_ptr<Sprite> PictureSprite(const char* path) { return SlicedSprite(path, {0, 0, 0, 0}); }

Transform* CreateCanvas(const char* name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder(sortingOrder);
    return go->transform();
}

GameObject* Child(const char* name, Transform* parent) {
    return Engine::current().world().CreateGameObject(name, parent);
}

// Anchor and pivot are the same point, so the offset is the gap between matching corners or edges.
// With anchor {1, 1} and offset {-24, -24}, the box's top right corner sits 24 units in from the
// parent's.
RectTransform* UiBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset) {
    auto* rt = Child(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchorsAndPivot(anchor, anchor);
    rt->sizeDelta(size);
    rt->anchoredPosition(offset);
    return rt;
}

// Lands where UiBox would put it, by turning the offset of the anchor point into one of the
// centre. For anchor {0.5, 1} and a height of 120 the centre moves down by 60, which keeps the top
// edge on the anchor.
RectTransform* Box(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset) {
    return CentredBox(name, parent, anchor, size, offset + (Vector2{0.5f, 0.5f} - anchor) * size);
}

RectTransform* CentredBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 centre) {
    RectTransform* rt = UiBox(name, parent, anchor, size, centre);
    rt->pivot({0.5f, 0.5f});
    // Written again after the pivot, so that the position counts for the middle of the box and not
    // for the anchor-side pivot UiBox gave it.
    rt->anchoredPosition(centre);
    return rt;
}

RectTransform* Fill(const char* name, Transform* parent, float inset) {
    auto* rt = Child(name, parent)->AddComponent<RectTransform>();
    rt->Stretch();
    rt->offsetMin({inset, inset});
    // Negative because this corner is measured from the parent's top right: an inset of 24 in a
    // parent 1080 wide leaves 1032.
    rt->offsetMax({-inset, -inset});
    return rt;
}

Image* SkinImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color tint) {
    auto* image = go->AddComponent<Image>();
    image->color(tint);
    if (sprite) {
        // Has to be read before the sprite is moved into the image, since the pointer is empty
        // afterwards. The left border alone decides.
        const bool sliced = sprite->border().x > 0;
        image->sprite(std::move(sprite));
        if (sliced) image->type(Image::Type::Sliced);
    }
    return image;
}

Image* PictureImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color tint) {
    auto* image = go->AddComponent<Image>();
    image->sprite(std::move(sprite));
    image->preserveAspect(true);
    image->color(tint);
    image->raycastTarget(false);
    return image;
}

Image* PictureImage(GameObject* go, const char* path) { return PictureImage(go, PictureSprite(path)); }

Image* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset, const char* skin,
             float drop, Color tint) {
    GameObject* go = UiBox(name, parent, anchor, size, offset)->gameObject();
    Image* panel = SkinImage(go, PanelSprite(skin), tint);
    auto* shadow = go->AddComponent<Shadow>();
    shadow->effectColor(kPanelShadow);
    // Canvas y points up, so the drop is negated to make the shadow fall below the panel.
    shadow->effectDistance({0, -drop});
    return panel;
}

Text* AddText(GameObject* go, std::string text, int size, Color color, TextAnchor alignment) {
    auto* label = go->AddComponent<Text>();
    label->text(std::move(text));
    label->fontSize(size);
    label->color(color);
    label->alignment(alignment);
    label->raycastTarget(false);
    return label;
}

void AddInkOutline(GameObject* go, float width) {
    auto* outline = go->AddComponent<Outline>();
    outline->effectColor(kInkOutline);
    outline->effectDistance({width, width});
}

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
    AddInkOutline(label->gameObject());
    return label;
}

// The font size is fixed here, with no best fit as in FitLabel, so the caller picks a box large
// enough for the text.
Text* DisplayLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                   std::string text, int fontSize, Color color, TextAnchor alignment) {
    GameObject* go = UiBox(name, parent, anchor, size, offset)->gameObject();
    Text* label = AddText(go, std::move(text), fontSize, color, alignment);
    label->fontPath(kDisplayFontPath);
    AddInkOutline(go);
    return label;
}

Text* FitLabel(const char* name, Transform* parent, std::string text, int size, int minSize, TextAnchor alignment) {
    Text* label = OutlinedLabel(name, parent, std::move(text), size);
    label->fontPath(kDisplayFontPath);
    label->alignment(alignment);
    label->resizeTextForBestFit(true);
    label->resizeTextMinSize(minSize);
    // The maximum is the requested size, so fitting can shrink the text but never enlarge it.
    label->resizeTextMaxSize(size);
    return label;
}

Text* BodyText(const char* name, Transform* parent, std::string text, int size) {
    Text* label = PlainLabel(name, parent, std::move(text), size, kInk);
    label->resizeTextForBestFit(true);
    // Multiplies before dividing because this is integer arithmetic: size 32 gives 64 / 3 = 21,
    // whereas 2 / 3 taken first would be 0.
    label->resizeTextMinSize(size * 2 / 3);
    label->resizeTextMaxSize(size);
    return label;
}

Button* LabelledButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, Color face, std::shared_ptr<Sprite> faceSprite) {
    RectTransform* box = UiBox(name, parent, anchor, size, offset);
    SkinImage(box->gameObject(), std::move(faceSprite), face);
    auto* button = box->gameObject()->AddComponent<Button>();
    // The caption takes 0.4 of the button's height, so a button 100 units high gets size 40. It is
    // no raycast target, which leaves taps to the face behind it.
    Label("Caption", box->transform(), caption, static_cast<int>(size.y * 0.4f), Color::white());
    return button;
}

GUI_Button* SkinButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const char* skin) {
    GameObject* go = UiBox(name, parent, anchor, size, offset)->gameObject();
    Image* face = SkinImage(go, ButtonSprite(skin));
    auto* button = go->AddComponent<GUI_Button>();
    button->targetGraphic(face);
    return button;
}

void ClickFeel(Button* button) {
    Transform* t = button->transform();
    // Adds a subscription beside whatever the button already has, so call it once per button; a
    // second call would double the sound and the punch.
    button->onClick.Subscribe(Handle<Object>(button), [t] {
        Zarn_AudioManager::inter()->Play("click");
        // The negative punch makes the button dip to about 0.92 of its scale first, like a press.
        // It scales about the pivot, which is why MenuButton moves the pivot to the middle.
        TweenOps::PunchScale(t, {-0.08f, -0.08f, 0}, 0.2f, 1, 0.5f);
    });
}

GUI_Button* MenuButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, const char* skin, GUI_Button::OnGUI_ButtonEventClick onClick,
                       bool centred) {
    GUI_Button* button = SkinButton(name, parent, anchor, size, offset, skin);
    auto* box = button->GetComponent<RectTransform>();
    box->pivot({0.5f, 0.5f});
    // With anchor {0.5, 0}, height 120 and offset {0, 40}, the plain form puts the centre at 100
    // and the bottom edge at 40; the centred form puts the centre itself at 40.
    box->anchoredPosition(centred ? offset : offset + (Vector2{0.5f, 0.5f} - anchor) * size);
    if (!caption.empty()) {
        RectTransform* area = Fill("CaptionArea", box->transform(), 12);
        // These two corners replace the inset of 12 altogether: 24 at the sides, 20 below and 12
        // above, which lifts the caption 4 units over the button's middle.
        area->offsetMin({24, 20});
        area->offsetMax({-24, -12});
        FitLabel("Caption", area->transform(), caption, static_cast<int>(size.y * 0.42f), 24);
    }
    button->SetNewListener(std::move(onClick));
    ClickFeel(button);
    return button;
}

void AppearTween(GameObject* go) {
    const bool wasActive = go->activeSelf();
    // Inactive while the tween is added and set up, so that it cannot start on its default values;
    // switching the object back on then plays it. The earlier state is restored at the end, so a
    // hidden object stays hidden.
    go->SetActive(false);
    auto* tween = go->AddComponent<Zarn_ScaleTween>();
    tween->awakePlay = false;
    tween->enablePlay = true;
    tween->animationTime = kPopSeconds;
    tween->fromVector = {0.86f, 0.86f, 1};
    tween->toVector = {1, 1, 1};
    // Ease out with a touch of overshoot.
    tween->curve = AnimationCurve{{0, 0, 0, 3.2f}, {0.7f, 1.04f, 0, 0}, {1, 1, 0, 0}};
    go->SetActive(wasActive);
}

// Neither waking nor enabling starts this pop, so the caller plays the returned runtime. The curve
// peaks at 1.08 after 0.7 of the time: from 0.5 that is 0.5 + 0.5 * 1.08 = 1.04, and a smaller
// start overshoots further.
Zarn_TweenRuntime* AddPop(GameObject* go, float from, float seconds) {
    auto* runtime = go->AddComponent<Zarn_TweenRuntime>();
    runtime->playType = Zarn_PlayType::One;
    runtime->awakePlay = false;
    runtime->enablePlay = false;
    runtime->lgnoreTimeScale = false;  // real time: the pop must not crawl in slow motion
    runtime->animationTime = seconds;
    Zarn_Tween track;
    track._tweenType = Zarn_TweenType::ScaleTween;
    track._tweenObject = go->transform();
    track._curve = AnimationCurve({{0, 0, 0, 2.6f}, {0.7f, 1.08f, 0, 0}, {1, 1, 0, 0}});
    track.SetValue(Vector3{from, from, 1}, Vector3{1, 1, 1});
    // Stores a copy, so the track must be complete by now; later changes to the local one would
    // not reach the runtime.
    runtime->tweens.push_back(track);
    return runtime;
}

// The ribbon hangs inside the panel, its top edge on the panel's. Of its 120 units, 22 below and
// 24 above are kept free, leaving 74 for the title.
Text* RibbonTitle(Transform* panel, float width, std::string title, int size) {
    RectTransform* ribbon = Box("Ribbon", panel, {0.5f, 1}, {width, 120}, {0, 0});
    SkinImage(ribbon->gameObject(), ButtonSprite("UI/Button/button_blue"))->raycastTarget(false);
    RectTransform* area = Fill("TitleArea", ribbon->transform(), 24);
    area->offsetMin({24, 22});
    return FitLabel("Title", area->transform(), std::move(title), size, 32);
}

// The panel is a child of the dimmer, so showing the root also enables the panel and replays its
// tween. Nothing here hides the modal; a caller that wants it closed at first deactivates the
// root.
Modal BuildModal(const char* name, Transform* canvas, Vector2 size, const std::string& title) {
    RectTransform* dim = Fill(name, canvas);
    dim->gameObject()->AddComponent<Image>()->color(kModalDim);
    RectTransform* panel = Box("Panel", dim->transform(), {0.5f, 0.5f}, size, {0, 0});
    SkinImage(panel->gameObject(), PanelSprite("UI/Panel/panel"));
    AppearTween(panel->gameObject());
    // Leaves 72 units free on either side of the ribbon: a panel 936 wide gets one of 792. An
    // empty title gets no ribbon at all.
    if (!title.empty()) RibbonTitle(panel->transform(), size.x - 144, title, 60);
    return {dim->gameObject(), panel->transform()};
}

void AddRewardPulse(GameObject* go, const char* parameter) {
    auto* animator = go->AddComponent<Animator>();
    animator->AddState("idle");
    animator->AddState("play", [](Transform& t, const Animator::Pose& rest, float seconds) {
        constexpr float kPeriod = 0.9f, kSwell = 0.06f;
        // 1 - cos runs from 0 to 2, hence the half: the factor is 1 at the start, 1.06 at 0.45 s
        // and 1 again at 0.9 s, so the loop has no jump.
        const float s = 1 + kSwell * 0.5f * (1 - std::cos(seconds * 6.2831853f / kPeriod));
        // Scales the rest pose and not the current scale, otherwise the swell would build up frame
        // after frame.
        t.localScale(rest.localScale * s);
    });
    animator->AddTransition("idle", "play", parameter, true);
    animator->AddTransition("play", "idle", parameter, false);
}

}  // namespace vantor::ui
