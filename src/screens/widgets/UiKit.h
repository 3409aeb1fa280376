#pragma once
// The pieces every screen builder lays its screen out with on the reference canvas: boxes,
// skins, labels, buttons, panels and the standard pop-in tweens. Art is loaded by resource
// path; missing art leaves a plain (untextured) piece, so a screen still builds without the
// generated resources.
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiPalette.h"

namespace vantor {

class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
class Zarn_TweenRuntime;

namespace ui {

// ---- Sprites: null when the art is missing.
// A sprite of the whole texture; a nine-slice `border` keeps the corners unstretched.
std::shared_ptr<Sprite> SlicedSprite(const char* path, Vector4 border = {0, 0, 0, 0});
// A button skin ("UI/Button/...") with its nine-slice border.
std::shared_ptr<Sprite> ButtonSprite(const char* path);
// A panel skin ("UI/Panel/...") with its nine-slice border.
std::shared_ptr<Sprite> PanelSprite(const char* path);
// A whole picture ("UI/Avatar/avatar_03").
std::shared_ptr<Sprite> PictureSprite(const char* path);

// ---- Objects and rects.
// A screen-space canvas at the root of the active scene; returns its transform.
Transform* CreateCanvas(const char* name, int sortingOrder = 0);
GameObject* Child(const char* name, Transform* parent);
// A box anchored (and pivoted) at `anchor` of its parent, `size` canvas units large.
RectTransform* UiBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0});
// UiBox's rect with its pivot at its centre, so it scales about its middle.
RectTransform* Box(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset);
// A box whose `centre` is given from the anchor point.
RectTransform* CentredBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 centre);
// A rect stretched over its parent, inset by `inset` on every side.
RectTransform* Fill(const char* name, Transform* parent, float inset = 0);

// ---- Images.
// An image of `sprite` tinted `tint`, nine-sliced when the sprite has a border.
Image* SkinImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color tint = Color::white());
// A picture keeping its aspect; it never takes pointer hits.
Image* PictureImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color tint = Color::white());
// The same for a picture from the art folder by path.
Image* PictureImage(GameObject* go, const char* path);
// A skinned panel (`skin` a panel path) in a UiBox, with a soft drop shadow `drop` units down.
Image* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset, const char* skin,
             float drop, Color tint = Color::white());

// ---- Type. Labels never take pointer hits.
// Text on `go` in the default face.
Text* AddText(GameObject* go, std::string text, int size, Color color = Color::white(),
              TextAnchor alignment = TextAnchor::MiddleCenter);
// A thin ink rim all round `go`'s text.
void AddInkOutline(GameObject* go, float width = kInkOutlineWidth);
// A centred label filling its parent, with a drop shadow so it reads on light backgrounds too.
Text* Label(const char* name, Transform* parent, std::string text, int size, Color color);
// The same in white with an ink outline all round instead of the shadow.
Text* OutlinedLabel(const char* name, Transform* parent, std::string text, int size);
// Display type with an ink rim in a UiBox, readable over sky, sand and panels alike.
Text* DisplayLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                   std::string text, int fontSize, Color color = Color::white(),
                   TextAnchor alignment = TextAnchor::MiddleCenter);
// White display type with an ink rim filling its parent, shrinking down to `minSize` to fit.
Text* FitLabel(const char* name, Transform* parent, std::string text, int size, int minSize,
               TextAnchor alignment = TextAnchor::MiddleCenter);
// Running text in dark ink filling its parent, shrinking to two thirds of `size` to fit.
Text* BodyText(const char* name, Transform* parent, std::string text, int size);

// ---- Buttons.
// A button with a face (a nine-sliced sprite when given, else a plain tint) and a label.
Button* LabelledButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, Color face, std::shared_ptr<Sprite> faceSprite = nullptr);
// The game's button on a button skin (`skin` a button path) in a UiBox, without a caption.
GUI_Button* SkinButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const char* skin);
// Every tap clicks and the button punches its scale.
void ClickFeel(Button* button);
// The menu's button: SkinButton in a Box (`centred`: `offset` places its centre) with a
// fitted caption when given, `onClick` as listener and the click feel.
GUI_Button* MenuButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, const char* skin, GUI_Button::OnGUI_ButtonEventClick onClick,
                       bool centred = false);

// ---- Tweens.
// Scales `go` in from a little smaller every time it is shown.
void AppearTween(GameObject* go);
// A runtime that pops `go` in when played: scale from `from` past 1 and back, ease-out.
Zarn_TweenRuntime* AddPop(GameObject* go, float from, float seconds = kPopSeconds);

// An animator on `go` with two states: "idle" (the rest pose) and "play", in which it swells
// and settles in a slow breath; `parameter` true or false moves between them. The reward
// buttons use it for "something to take".
void AddRewardPulse(GameObject* go, const char* parameter = "play");

// ---- Modals.
// A blue ribbon across the top edge of `panel`, `width` wide, holding a fitted title.
Text* RibbonTitle(Transform* panel, float width, std::string title, int size);
// A full-screen dimmer that swallows taps, with a rounded panel of `size` in its middle and
// `title` (when given) on its ribbon. The dimmer is what shows and hides; the panel tweens
// in whenever it does.
struct Modal {
    GameObject* root;
    Transform* panel;
};
Modal BuildModal(const char* name, Transform* canvas, Vector2 size, const std::string& title);

}  // namespace ui
}  // namespace vantor
