#pragma once
// Small helpers that scene builders use to lay out screens on the reference canvas.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Assets.h"

namespace vantor {

class Button;
class RectTransform;
class Text;
class Transform;

// A screen-space canvas at the root of the active scene; returns its transform.
Transform* CreateCanvas(const char* name, int sortingOrder = 0);
// A box anchored (and pivoted) at `anchor` of its parent, `size` canvas units large.
RectTransform* UiBox(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset);
// A centred label filling its parent, with a drop shadow so it reads on light backgrounds
// too; it never takes pointer hits.
Text* Label(const char* name, Transform* parent, std::string text, int size, Color color);
// The same in white with an ink outline all round instead of the shadow.
Text* OutlinedLabel(const char* name, Transform* parent, std::string text, int size);
// A button with a face (a nine-sliced sprite when given, else a plain tint) and a label.
Button* LabelledButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 offset,
                       const std::string& caption, Color face, std::shared_ptr<Sprite> faceSprite = nullptr);
// A button skin from the art folder with its nine-slice border, or null when absent.
std::shared_ptr<Sprite> ButtonSprite(const char* path);
// A panel skin ("UI/Panel/...") with its nine-slice border, or null when absent.
std::shared_ptr<Sprite> PanelSprite(const char* path);
// A whole picture from the art folder ("UI/Avatar/avatar_03") as a sprite, or null when absent.
std::shared_ptr<Sprite> PictureSprite(const char* path);

}  // namespace vantor
