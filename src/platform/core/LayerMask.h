#pragma once
// Layer names and masks. An object's layer is an index 0..31; a mask has one bit per layer.
// Layers 0..7 belong to the engine (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"); the game names its own layers 8..31 at start-up.
// Thread: main thread only (the name table is process-wide).
#include <initializer_list>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kFirstUserLayer = 8;
inline constexpr int kAllLayers = ~0;

class LayerMask {
public:
    // The layer with this name (the lowest one, should two share it), or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a user layer (8..31); an empty name clears it. Engine layers keep their names:
    // returns false, changing nothing, for those and for out-of-range indices.
    static bool SetLayerName(int layer, std::string name);
    // True when `layer` is a valid index whose bit is set in `mask`.
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace vantor
