#pragma once
// "uitest": one screen that puts the interface's layering and clipping features on show: a
// list whose rows are clipped by its viewport, a round avatar cut by a stencil mask, coins
// bursting over the panel, a second camera drawing a turning crate into a framed rect of
// the panel, and an overlay with an outlined title, a faded group and a sprite-swap button.
//
// Where things stand is written here once (units of the 1080 x 1920 reference canvas, from
// its bottom-left corner), so the screenshot test can aim at them.
#include "platform/core/Math.h"

namespace vantor {

class Engine;
struct Scene;

namespace uitest {

inline constexpr Rect kPanel{60, 260, 960, 1380};
inline constexpr Color kPanelColor{0.96f, 0.95f, 0.91f, 1};

// The list: rows kRowSize tall, kRowGap apart from the viewport's top, wider than the
// viewport so their right ends are clipped; the last rows fall below it.
inline constexpr Rect kListViewport{100, 900, 500, 560};
inline constexpr Vector2 kRowSize{620, 150};
inline constexpr float kRowGap = 20;
inline constexpr int kRowCount = 5;
inline constexpr Color kRowColor{1.0f, 0.57f, 0.19f, 1};

// The avatar: a round mask over a square picture.
inline constexpr Vector2 kAvatarCentre{810, 1180};
inline constexpr float kAvatarSize = 300;
inline constexpr Color kAvatarBackdrop{0.18f, 0.78f, 0.75f, 1};

// The second camera's picture fills this rect of the panel.
inline constexpr Rect kViewport{660, 380, 300, 300};
inline constexpr Color kViewportClear{0.36f, 0.2f, 0.71f, 1};
inline constexpr int kViewportLayer = 8;

// Where the coins burst from.
inline constexpr Vector2 kCoinSource{350, 620};

}  // namespace uitest

void BuildUiTestScene(Engine& engine, const Scene& scene);

}  // namespace vantor
