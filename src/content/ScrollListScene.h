#pragma once
// "uilist": a leaderboard-style list of many rows in a scroll view clipped by a rect mask,
// the shape of the achievements, arsenal, store and leaderboard lists to come. Each row has
// a panel, an avatar, a name, a score and a button. Until the player touches it, the list
// glides up and down by itself, so a benchmark run scrolls it.
#include "platform/core/Math.h"

namespace vantor {

class Engine;
class ScrollRect;
class Transform;
struct Scene;

namespace uilist {
inline constexpr int kRows = 200;
inline constexpr float kRowHeight = 168;
inline constexpr float kRowSpacing = 24;
}  // namespace uilist

// Builds the list of `rows` rows filling `canvas` below a title band; returns its scroll view.
ScrollRect* BuildScrollList(Transform* canvas, int rows);
void BuildScrollListScene(Engine& engine, const Scene& scene);

}  // namespace vantor
