/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks.
 * Lookups and renaming share the table, so a new name counts from the next lookup on.
 */
#include "platform/core/LayerMask.h"

#include <array>

namespace vantor {

namespace {

std::array<std::string, kLayerCount>& Names() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    // Slots not named here stay empty.
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[kIgnoreRaycastLayer] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this check the empty name would match the first unnamed slot, such as layer 3.
    if (name.empty()) return -1;  // unnamed layers are not "called" the empty string
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) return false;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

}  // namespace vantor
