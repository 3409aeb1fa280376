/*
 * Moves an object and its descendants to one layer by recursing through transform children; a null
 * root does nothing.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shooting/ShootingGun.h"

namespace vantor {

void SetLayerRecursively(GameObject* root, int layer) {
    if (!root) return;
    root->layer(layer);
    Transform* t = root->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

}  // namespace vantor
