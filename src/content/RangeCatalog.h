#pragma once
// The shooting ranges as the designers describe them in Data/ranges.json: one entry per
// match scene name the levels use, each a recolouring and rearrangement of the one kit in
// RangeDressing (sky, sun, fog, ground and lane, distant layers, near props, what falls).
//
//   {"version": 1,
//    "ranges": [{"scene": "Scene01", "name": "Meadow",
//      "sky": {"top": "#2f63c4", "horizon": "#f3d9a8"},
//      "fog": {"color": "#e9d6b0", "start": 40, "end": 320},
//      "sun": {"travel": [0.55, -0.45, 0.6], "color": "#ffd9a0", "intensity": 1.1},
//      "ambient": "#5a6478",
//      "ground": {"dark": "#3a5a1e", "light": "#6f9a34"},
//      "lane": {"dark": "#9c7c52", "light": "#d2b482"},
//      "layers": [{"kind": "hills", "distance": 190, "height": 22, "depth": 60, "width": 700,
//                  "base": "#47603a", "top": "#7d9a58", "seed": 3}],
//      "props": [{"kind": "haybale", "at": [-5, 0, 12], "yaw": 20}],
//      "falling": {"kind": "leaves", "color": "#f79e1f", "colorMax": "#bf3310",
//                  "rate": 18, "size": 0.2}}]}
//
// Layer kinds: hills, mesas, mountains (snowLine: the fraction of the height above which
// they are white), trees (a tree line), fence (a far fence). Prop kinds: haybale, sandbags,
// crate, fence, pennant (a pole whose flag streams with the match's wind). Falling kinds:
// leaves, dust, snow. Scenes are unique. Failures are values naming file and field:
// "ranges.json: ranges[1].layers[0].kind: ..."; what was loaded stays. Thread: main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

enum class RangeLayerKind { Hills, Mesas, Mountains, Trees, Fence };
enum class RangePropKind { HayBale, Sandbags, Crate, Fence, Pennant };
enum class RangeFallingKind { Leaves, Dust, Snow };

struct RangeLayer {
    RangeLayerKind kind = RangeLayerKind::Hills;
    float distance = 150;  // metres down the range to the layer's front
    float height = 20;     // its tallest point
    float depth = 40;      // how far back its slope runs
    float width = 600;
    Color base, top;       // vertex colours at the foot and at the top
    float snowLine = 1;    // mountains: white above this fraction of the height
    unsigned seed = 1;
};

struct RangeProp {
    RangePropKind kind = RangePropKind::Crate;
    Vector3 at{0, 0, 0};
    float yaw = 0;  // degrees about the vertical
    float scale = 1;
};

struct RangeStyle {
    std::string scene, name;
    Color skyTop, skyHorizon;
    Color fogColor;
    float fogStart = 40, fogEnd = 300;
    Vector3 sunTravel{0.55f, -0.5f, 0.55f};
    Color sunColor;
    float sunIntensity = 1;
    Color ambient;
    Color groundDark, groundLight, laneDark, laneLight;
    Color ropeNear, ropeFar;
    std::vector<RangeLayer> layers;
    std::vector<RangeProp> props;
    RangeFallingKind falling = RangeFallingKind::Leaves;
    Color fallingColor, fallingColorMax;
    float fallingRate = 18, fallingSize = 0.2f;
};

class RangeCatalog {
public:
    static constexpr std::string_view kFileName = "ranges.json";

    std::optional<std::string> Load(const std::filesystem::path& file);
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName);

    const std::vector<RangeStyle>& ranges() const { return ranges_; }
    // The range of a scene name, or nullptr.
    const RangeStyle* Find(std::string_view scene) const;

private:
    std::vector<RangeStyle> ranges_;
};

}  // namespace vantor
