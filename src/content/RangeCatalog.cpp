/*
 * Turns a JSON-like data document of shooting ranges into RangeStyle records and looks them up by
 * scene name. Load and Parse differ only in where the text comes from; both pass the root to Read,
 * which checks the version and reads each range with its layers and props. Rules are checked while
 * reading, and a violation is raised on the field concerned. The catalog's list is replaced only
 * once a whole document has been read.
 */
#include "content/RangeCatalog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/core/DataFile.h"

namespace vantor {

namespace {

// Maps a name in the data to its enum value by an exact match. The names passed over are collected
// for the message, so "lake" as a layer kind is answered with the full list from hills to fence.
// Fail has to end the call, as no value is returned after it.
template <class Kind>
Kind KindOf(const DataField& f, std::initializer_list<std::pair<std::string_view, Kind>> kinds) {
    const std::string name = f.Name();
    std::string known;
    for (const auto& [text, kind] : kinds) {
        if (name == text) return kind;
        known += (known.empty() ? "" : ", ") + std::string(text);
    }
    f.Fail("\"" + name + "\" is not one of " + known);
}

RangeLayer ReadLayer(const DataField& f) {
    // This list has to match the keys read below, so a new field belongs in both places.
    f.OnlyFields({"kind", "distance", "height", "depth", "width", "base", "top", "snowLine", "seed"}, "a layer");
    RangeLayer layer;
    layer.kind = KindOf<RangeLayerKind>(f["kind"], {{"hills", RangeLayerKind::Hills},
                                                    {"mesas", RangeLayerKind::Mesas},
                                                    {"mountains", RangeLayerKind::Mountains},
                                                    {"trees", RangeLayerKind::Trees},
                                                    {"fence", RangeLayerKind::Fence}});
    // Nearer than the farthest targets (50 m) a layer would stand among them.
    layer.distance = f["distance"].Float(60, 600);
    layer.height = f["height"].Float(0.5f, 200);
    // An absent depth or width keeps the default that RangeLayer gives itself.
    layer.depth = f.Has("depth") ? f["depth"].Float(1, 300) : layer.depth;
    layer.width = f.Has("width") ? f["width"].Float(10, 2000) : layer.width;
    layer.base = f["base"].ColorValue();
    layer.top = f["top"].ColorValue();
    layer.snowLine = f.Has("snowLine") ? f["snowLine"].Float(0, 1) : 1.0f;
    // The cast wraps a negative seed to a large unsigned value, so -1 becomes 4294967295 with 32
    // bits; it is still a fixed, repeatable seed.
    layer.seed = static_cast<unsigned>(f.Int("seed", 1));
    return layer;
}

RangeProp ReadProp(const DataField& f) {
    f.OnlyFields({"kind", "at", "yaw", "scale"}, "a prop");
    RangeProp prop;
    prop.kind = KindOf<RangePropKind>(f["kind"], {{"haybale", RangePropKind::HayBale},
                                                  {"sandbags", RangePropKind::Sandbags},
                                                  {"crate", RangePropKind::Crate},
                                                  {"fence", RangePropKind::Fence},
                                                  {"pennant", RangePropKind::Pennant}});
    // Kept as a field, not just as its value, so that the failure below is raised on "at" itself.
    const DataField at = f["at"];
    prop.at = at.Vec3();
    // The lane (and the line of sight down it) stays clear.
    if (std::abs(prop.at.x) < 2.5f) at.Fail("stands on the lane: |x| must be 2.5 m or more");
    prop.yaw = f.Float("yaw", 0);
    prop.scale = f.Has("scale") ? f["scale"].Float(0.2f, 5) : 1.0f;
    return prop;
}

RangeStyle ReadRange(const DataField& f) {
    f.OnlyFields({"scene", "name", "sky", "fog", "sun", "ambient", "ground", "lane", "rope", "layers", "props", "falling"},
               "a range");
    RangeStyle r;
    r.scene = f["scene"].Name();
    r.name = f["name"].Name();

    const DataField sky = f["sky"];
    sky.OnlyFields({"top", "horizon"}, "the sky");
    r.skyTop = sky["top"].ColorValue();
    r.skyHorizon = sky["horizon"].ColorValue();

    const DataField fog = f["fog"];
    fog.OnlyFields({"color", "start", "end"}, "the fog");
    r.fogColor = fog["color"].ColorValue();
    r.fogStart = fog["start"].Float(0, 1000);
    const DataField end = fog["end"];
    r.fogEnd = end.Float(0, 5000);
    // Equal values are refused too: a start and end of 100 would leave a fog of no depth, and a
    // fade computed over that span would divide by zero.
    if (r.fogEnd <= r.fogStart) end.Fail("must be farther than start");

    const DataField sun = f["sun"];
    sun.OnlyFields({"travel", "color", "intensity"}, "the sun");
    const DataField travel = sun["travel"];
    r.sunTravel = travel.Vec3();
    // A sun from below the ground would light nothing the player sees.
    if (r.sunTravel.y >= 0 || glm::length(r.sunTravel) < 1e-3f) travel.Fail("must point downwards");
    r.sunColor = sun["color"].ColorValue();
    r.sunIntensity = sun["intensity"].Float(0, 4);

    r.ambient = f["ambient"].ColorValue();
    // Ground and lane have the same two shades, so one helper fills either pair through its
    // references; the last argument names the part for OnlyFields.
    auto pair = [](const DataField& p, Color& dark, Color& light, std::string_view what) {
        p.OnlyFields({"dark", "light"}, what);
        dark = p["dark"].ColorValue();
        light = p["light"].ColorValue();
    };
    pair(f["ground"], r.groundDark, r.groundLight, "the ground");
    pair(f["lane"], r.laneDark, r.laneLight, "the lane");
    // These colours stand when the range has no rope entry. An entry that is present replaces both
    // ends.
    r.ropeNear = {0.95f, 0.9f, 0.8f, 1};
    r.ropeFar = {0.9f, 0.25f, 0.2f, 1};
    if (auto rope = f.Optional("rope")) {
        rope->OnlyFields({"near", "far"}, "the rope");
        r.ropeNear = (*rope)["near"].ColorValue();
        r.ropeFar = (*rope)["far"].ColorValue();
    }

    const DataField layers = f["layers"];
    for (std::size_t i = 0; i < layers.Size(); ++i) r.layers.push_back(ReadLayer(layers.At(i)));
    const DataField props = f["props"];
    for (std::size_t i = 0; i < props.Size(); ++i) r.props.push_back(ReadProp(props.At(i)));

    const DataField falling = f["falling"];
    falling.OnlyFields({"kind", "color", "colorMax", "rate", "size"}, "what falls");
    r.falling = KindOf<RangeFallingKind>(falling["kind"], {{"leaves", RangeFallingKind::Leaves},
                                                           {"dust", RangeFallingKind::Dust},
                                                           {"snow", RangeFallingKind::Snow}});
    r.fallingColor = falling["color"].ColorValue();
    // Without a second colour both ends of the range are the same, so everything that falls has
    // one colour.
    r.fallingColorMax = falling.Has("colorMax") ? falling["colorMax"].ColorValue() : r.fallingColor;
    r.fallingRate = falling["rate"].Float(0, 200);
    r.fallingSize = falling["size"].Float(0.01f, 2);
    return r;
}

// Builds the list in a local vector and checks the version before it looks at any range, so a
// document of another version is refused for that reason and not for some field inside it.
std::vector<RangeStyle> Read(const DataField& root) {
    root.OnlyFields({"version", "ranges"}, "the ranges");
    const DataField version = root["version"];
    if (version.Int() != 1) version.Fail("must be 1, the only version this game reads");
    const DataField list = root["ranges"];
    if (list.Size() == 0) list.Fail("must list at least one range");
    std::vector<RangeStyle> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        RangeStyle r = ReadRange(entry);
        // Compares with the ranges accepted so far. Scene names must be unique because Find
        // returns the first match, and a second range of the same name could never be reached.
        for (const RangeStyle& before : out)
            if (before.scene == r.scene) entry["scene"].Fail("\"" + r.scene + "\" has a range already");
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// The assignment happens only after Read has returned, so a document that fails partway leaves the
// earlier ranges in place. The same holds for Parse.
std::optional<std::string> RangeCatalog::Load(const std::filesystem::path& file) {
    return ReadDataDocument(file, [&](const DataField& root) { ranges_ = Read(root); });
}

std::optional<std::string> RangeCatalog::Parse(std::string_view text, const std::string& displayName) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { ranges_ = Read(root); });
}

// Returns null for a scene without a range. The pointer leads into the catalog's own list, so it
// must not be kept across a later Load or Parse, which replaces that list.
const RangeStyle* RangeCatalog::Find(std::string_view scene) const {
    for (const RangeStyle& r : ranges_)
        if (r.scene == scene) return &r;
    return nullptr;
}

}  // namespace vantor
