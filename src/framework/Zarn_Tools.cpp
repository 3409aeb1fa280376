/*
 * Formats times, moves object trees between layers and finds the camera drawing an object. No
 * state is kept between calls, and the shorter overloads only fill in defaults. Both layer
 * functions check that a layer is within 0 to 31 before using it.
 */
#include "framework/Zarn_Tools.h"

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

namespace {

constexpr int kLayerCount = 32;

// Pads by text length, so 5 gives "05", while -5 already has two characters and stays "-5".
std::string TimePart(int value) {
    if (value == 0) return "00";
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

std::string Zarn_Tools::TimeString(int second) { return TimeString(second, 3); }

std::string Zarn_Tools::TimeString(int second, int strCount) {
    // Truncating division keeps every part's sign equal to the input's.
    const int hours = second / 3600;
    // 3725 splits into 1 hour, 2 minutes and 5 seconds, so "01:02:05"; with two parts the hour is
    // dropped, leaving "02:05".
    const int minutes = (second - hours * 3600) / 60;
    const int seconds = second - hours * 3600 - minutes * 60;
    switch (strCount) {
        case 1:
            return TimePart(seconds);
        case 2:
            return TimePart(minutes) + ":" + TimePart(seconds);
        default:
            return TimePart(hours) + ":" + TimePart(minutes) + ":" + TimePart(seconds);
    }
}

void Zarn_Tools::SetLayer(GameObject* go, int layerID) { SetLayer(go, layerID, true); }

void Zarn_Tools::SetLayer(GameObject* go, int layerID, bool setChildLayer) {
    if (!go || layerID < 0 || layerID >= kLayerCount) return;
    go->layer(layerID);
    if (!setChildLayer) return;
    const Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) SetLayer(t->GetChild(i)->gameObject(), layerID, true);
}

Camera* Zarn_Tools::GetObjectCamera(const GameObject* obj) {
    if (!obj) return nullptr;
    const int layer = obj->layer();
    // A layer outside the mask's bits was set by hand; no camera can be drawing it.
    if (layer < 0 || layer >= kLayerCount) return nullptr;
    // The unsigned 1 keeps the shift well defined for layer 31, the top bit.
    const unsigned bit = 1u << layer;
    for (Camera* camera : Camera::allCameras())
        if (static_cast<unsigned>(camera->cullingMask()) & bit) return camera;
    return nullptr;
}

}  // namespace vantor
