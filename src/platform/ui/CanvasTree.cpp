/*
 * Flattens a hierarchy into the four lists of CanvasTree in one recursive pre-order pass. Build
 * empties the lists and starts Add at the root; Add records one object's components, then calls
 * itself for the children, handing down the index of the rect they lay out in. The lists hold
 * plain pointers and own nothing.
 */
#include "platform/ui/CanvasTree.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {

// `rect`: the index in tree.rects of the nearest rect above `go`; objects without a rect of
// their own lay out in it.
void Add(CanvasTree& tree, GameObject* go, int rect) {
    // Kept as an index because the children's push_back calls may move the vector's storage, which
    // would leave a reference dangling.
    const auto index = tree.nodes.size();
    CanvasNode node;
    node.object = go;
    node.firstGroup = static_cast<std::uint32_t>(tree.groups.size());
    node.firstGraphic = static_cast<std::uint32_t>(tree.graphics.size());
    for (const auto& c : go->components()) {
        Component* k = c.get();
        if (k->IsDestroyed()) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(k)) {
            if (!node.rect) node.rect = rt;
        } else if (auto* g = dynamic_cast<Graphic*>(k)) {
            tree.graphics.push_back(g);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(k)) {
            tree.groups.push_back(group);
        } else if (auto* mask = dynamic_cast<Mask*>(k)) {
            if (!node.mask) node.mask = mask;
        } else if (auto* rectMask = dynamic_cast<RectMask2D*>(k)) {
            if (!node.rectMask) node.rectMask = rectMask;
        }
    }
    // Counted before the children add theirs, so one node's groups and graphics form an unbroken
    // run.
    node.groupCount = static_cast<std::uint32_t>(tree.groups.size()) - node.firstGroup;
    node.graphicCount = static_cast<std::uint32_t>(tree.graphics.size()) - node.firstGraphic;
    tree.nodes.push_back(node);
    if (node.rect) {
        tree.rects.push_back({node.rect, rect});
        rect = static_cast<int>(tree.rects.size()) - 1;
    }
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) Add(tree, t->GetChild(i)->gameObject(), rect);
    // For a root with two childless children the ends are 3, 2 and 3.
    tree.nodes[index].end = static_cast<std::uint32_t>(tree.nodes.size());
}

}  // namespace

void CanvasTree::Build(GameObject* root) {
    nodes.clear();
    groups.clear();
    graphics.clear();
    rects.clear();
    if (root) Add(*this, root, -1);
}

}  // namespace vantor
