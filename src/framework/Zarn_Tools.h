#pragma once
// Small helpers the HUD and the level scripts share.
#include <string>

namespace vantor {

class Camera;
class GameObject;

class Zarn_Tools {
public:
    // "hh:mm:ss" for a countdown or a play time.
    static std::string TimeString(int second);
    // strCount 1: "ss"; 2: "mm:ss"; anything else: "hh:mm:ss". Each part is at least two
    // digits. Hours are not wrapped, and a timer that slips below zero for a frame prints
    // negative parts ("-5") rather than failing.
    static std::string TimeString(int second, int strCount);

    // Puts `go` (and by default its whole subtree) on layer `layerID`. Layers are 0..31;
    // anything else leaves the objects alone.
    static void SetLayer(GameObject* go, int layerID);
    static void SetLayer(GameObject* go, int layerID, bool setChildLayer);

    // The first camera (in Camera::allCameras() order) that draws `obj`'s layer, or nullptr.
    static Camera* GetObjectCamera(const GameObject* obj);
};

}  // namespace vantor
