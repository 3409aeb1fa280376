#pragma once
// A canvas's objects in hierarchy pre-order with the interface components each one carries,
// so the per-frame walks (drawing, hit tests) read plain lists instead of searching every
// object's components. Rebuilt by the canvas when the world's structure changes (a
// component comes or goes, an object moves or children are reordered); whether an object
// is active or a component enabled is asked when the lists are used.
#include <cstdint>
#include <vector>

namespace vantor {

class CanvasGroup;
class GameObject;
class Graphic;
class Mask;
class RectMask2D;
class RectTransform;

struct CanvasNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null: lays out in the rect above
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    std::uint32_t firstGroup = 0, groupCount = 0;      // into CanvasTree::groups
    std::uint32_t firstGraphic = 0, graphicCount = 0;  // into CanvasTree::graphics
    std::uint32_t end = 0;                             // one past the last node of its sub-tree
};

struct CanvasTree {
    // The rects alone, in the same order, each with the nearest rect above it (the layout
    // pass works them out top-down).
    struct RectEntry {
        RectTransform* rect;
        int parent;  // index into rects, -1 for the canvas's own
    };

    std::vector<CanvasNode> nodes;  // nodes[0] is the canvas's own object
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<RectEntry> rects;

    void Build(GameObject* root);
};

}  // namespace vantor
