#pragma once
// Builds the main menu's tab bar with the game's art along the bottom of a 1080 x 1920
// portrait canvas: a dark rounded strip the full width of the canvas, and on it one tab per
// UIType in order (levels, achievements, battle, arsenal, store), each a rounded face with
// an icon and an outlined name. The bar's first frame lays the tabs out and shows the screen
// of the current tab through MenuScreenLink.
//
// Sizes (canvas units): the strip is kStripHeight tall; tabs are kTabHeight tall (the
// current one 20 taller and raised by 10), wide enough to be comfortable touch targets on
// every phone. Thread: main thread only.
#include "platform/core/Math.h"

namespace vantor {

class Transform;
class UI_ButtonTabGroup;

namespace tabbar {

inline constexpr float kStripHeight = 192;
inline constexpr float kTabHeight = 144;
// Face tints: the current tab in the palette's green, the others in a slate that sits on
// the dark strip.
inline constexpr Color kHighlightColor{0.345f, 0.769f, 0.227f, 1};
inline constexpr Color kStandardColor{0.36f, 0.42f, 0.55f, 1};

}  // namespace tabbar

// Adds the bar under `canvas` (a root canvas's transform) and returns its group component.
// Missing art is skipped (the faces fall back to plain tints), never an error.
UI_ButtonTabGroup* BuildTabBar(Transform* canvas);

}  // namespace vantor
