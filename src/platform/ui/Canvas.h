#pragma once
// The root of a screen-space overlay: everything below it is laid out in canvas units and
// drawn over the 3D view. The canvas is referenceResolution (1080 × 1920) units scaled to the
// window the usual way:
//
//   MatchWidthOrHeight  scale = exp(lerp(ln(w / 1080), ln(h / 1920), match))
//                       (match 0, the default: the width always fits, the height follows)
//   Shrink              scale = min(w / 1080, h / 1920): everything fits, bars on one axis
//   Expand              scale = max(w / 1080, h / 1920): fills the window, content may crop
//
// The canvas's size in units is then the window divided by the scale.
//
// Render modes. An overlay canvas (the default) draws over every camera's picture. A
// screen-space-camera canvas draws right after its worldCamera's picture, before the next
// camera, so a later camera's particles or models sit above it and an earlier camera's
// picture below it (coins bursting over a panel, a gun turning in front of the arsenal).
// It is laid out against the whole window like an overlay. Without a usable camera (none,
// disabled, or one that draws into a texture) it draws as an overlay.
//
// Draw order: camera canvases in the order their cameras draw, then the overlays; within
// each, by sortingOrder (higher on top; equal orders keep creation order). A Canvas below
// another canvas is laid out and drawn as part of its parent; only root canvases sort.
//
// Layout runs in ForceUpdateCanvases, which the event system calls before every hit test and
// the draw-list builder before drawing. Widths first, then heights, each as: the content
// size fitters, children before parents, then the layout groups, parents before children;
// the height pass also syncs every RectTransform with its Transform. Rect queries between
// passes see the window size of the last pass.
#include <cstdint>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/CanvasTree.h"

namespace vantor {

class World;

class Canvas final : public Component {
public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Shrink, Expand };

    Vector2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(Vector2 value) { referenceResolution_ = value; }
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void screenMatchMode(ScreenMatchMode value) { matchMode_ = value; }
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float value) { match_ = value; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode value) { renderMode_ = value; }
    Camera* worldCamera() const { return worldCamera_.get(); }
    void worldCamera(Camera* value) { worldCamera_ = value; }
    // The camera whose picture this canvas draws after, or null when it draws as an overlay.
    Camera* drawingCamera() const;

    // Window pixels per canvas unit, and the canvas size in units.
    float scaleFactor() const;
    Vector2 size() const;
    Vector2 screenSize() const { return screen_; }
    bool isRootCanvas() const;

    static float ComputeScale(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

    // Lays out every root canvas of the current engine against its screen.
    static void ForceUpdateCanvases();
    static void ForceUpdateCanvases(World& world, const Screen& screen);
    // Active, enabled root canvases, bottom first (see Draw order above).
    static std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);

    // This canvas's objects and their interface components, current with the world's structure.
    const CanvasTree& tree() const;

    void Awake() override;

private:
    // Rebuilds tree_ when the world's structure has changed since it was built.
    void RefreshTree() const;
    // Each rect's rect() from the top down, one step per rect.
    void RectsTopDown(std::vector<Rect>& out) const;
    void UpdateLayout(Vector2 screen);

    mutable CanvasTree tree_;
    mutable std::uint64_t treeVersion_ = ~std::uint64_t{0};

    Vector2 referenceResolution_{1080, 1920};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
    int sortingOrder_ = 0;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    Vector2 screen_{0, 0};
    struct ScaleInputs {
        Vector2 screen{-1, -1}, reference{0, 0};
        ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
        float match = 0;
        friend bool operator==(const ScaleInputs&, const ScaleInputs&) = default;
    };
    mutable ScaleInputs scaleInputs_;
    mutable float scale_ = 1;
};

}  // namespace vantor
