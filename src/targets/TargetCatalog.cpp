/*
 * Turns the target data into named prefabs, checking the values on the way. Load and Parse pass
 * the root field to Read, which works in a fixed order: the bullet hole, then the hit effects,
 * then the targets, because a target's prefab carries copies of the first two. Each target picks
 * its reader by kind, and Read then fills in the rest, such as the sounds and the hit effect. The
 * first broken rule throws, so a result holds either a whole catalog or an error. Lookups by name
 * go through EntryOf.
 */
#include "targets/TargetCatalog.h"

#include <algorithm>
#include <sstream>

#include "platform/core/DataFile.h"
#include "targets/TargetPrefabs.h"

namespace vantor {

namespace {

float Positive(const DataField& f) {
    const float v = f.Float();
    // Written as a negation so that NaN, for which v > 0 is false, is refused along with 0 and
    // negatives.
    if (!(v > 0)) {
        std::ostringstream msg;
        msg << "must be above 0, not " << v;
        f.Fail(msg.str());
    }
    return v;
}

// A missing key gives an empty string, which the prefab builders take as no sound or texture to
// load; a key that is present must still pass Name.
std::string OptionalName(const DataField& f, std::string_view key) {
    auto field = f.Optional(key);
    return field ? field->Name() : std::string();
}

HitEffectTemplate ReadHitEffect(const DataField& f) {
    f.OnlyFields({"name", "texture", "count", "color", "colorMax", "speed", "spread", "lifetime", "size", "gravity"},
               "a hit effect");
    HitEffectTemplate e;
    e.name = f["name"].Name();
    e.texture = OptionalName(f, "texture");
    e.count = f["count"].Int(1, 500);
    e.color = f["color"].ColorValue();
    // Without colorMax both ends are the same colour, and BuildHitEffect then leaves random
    // colours off.
    e.colorMax = f.Has("colorMax") ? f["colorMax"].ColorValue() : e.color;
    e.speed = f["speed"].Float(0, 100);
    e.spread = f["spread"].Float(0, 180);
    e.lifetime = Positive(f["lifetime"]);
    e.size = Positive(f["size"]);
    e.gravity = f["gravity"].Float(-100, 100);
    return e;
}

BulletHoleTemplate ReadBulletHole(const DataField& f) {
    f.OnlyFields({"texture", "size", "color"}, "the bullet hole");
    BulletHoleTemplate h;
    h.texture = f["texture"].Name();
    h.size = Positive(f["size"]);
    if (h.size > 1) f["size"].Fail("must be at most 1 (a decal, not a wall)");
    h.color = f.Has("color") ? f["color"].ColorValue() : Color::white();
    return h;
}

ShootingTarget::RingData ReadRing(const DataField& f) {
    f.OnlyFields({"ring", "color", "fontColor", "showRing"}, "a ring");
    ShootingTarget::RingData r;
    r.ring = f["ring"].Int(ShootingTarget::kMinRingValue, ShootingTarget::kMaxRingValue);
    r.color = f["color"].ColorValue();
    r.fontColor = f["fontColor"].ColorValue();
    r.showRing = f.Bool("showRing", true);
    return r;
}

void ReadRingLook(const DataField& f, TargetTemplate& t) {
    // The list includes keys that Read takes itself, such as tag and hitEffect, since an unlisted
    // key is refused. A new shared field has to be added here and in ReadMeshLook.
    f.OnlyFields({"name", "kind", "tag", "isPuncture", "isHitDestroy", "hitSound", "breakSound", "hitEffect", "radius", "rings",
                "roundValue", "sampling", "fontSize", "board", "stand"},
               "a ring target");
    TargetTemplate::Ring& ring = t.ring;
    t.type = ShootingTargetType::Ring;
    t.isHitDestroy = f.Bool("isHitDestroy", false);
    ring.radius = Positive(f["radius"]);
    const DataField rings = f["rings"];
    if (rings.Size() == 0) rings.Fail("must list at least one ring");
    for (std::size_t i = 0; i < rings.Size(); ++i) ring.rings.push_back(ReadRing(rings.At(i)));
    const DataField roundValue = f["roundValue"];
    ring.roundValue = roundValue.Float();
    if (!(ring.roundValue > 0 && ring.roundValue <= 1)) {
        std::ostringstream msg;
        msg << "must be above 0 and at most 1 (the share of a full circle), not " << ring.roundValue;
        roundValue.Fail(msg.str());
    }
    ring.sampling = f["sampling"].Int(3, 720);
    ring.fontSize = Positive(f["fontSize"]);
    const DataField board = f["board"];
    board.OnlyFields({"color", "margin"}, "a board");
    ring.boardColor = board["color"].ColorValue();
    // A share of the radius added around the rings: radius 0.5 with margin 0.1 gives a board of
    // radius 0.55.
    ring.boardMargin = board["margin"].Float(0, 1);
    if (auto stand = f.Optional("stand")) {
        stand->OnlyFields({"height", "color"}, "a stand");
        // A height of 0 passes but builds no stand, as BuildRingTarget asks for more than 0.
        ring.standHeight = (*stand)["height"].Float(0, 20);
        ring.standColor = (*stand)["color"].ColorValue();
    }
}

BottleShape ReadShape(const DataField& f) {
    const std::string s = f.Name();
    if (s == "wine") return BottleShape::Wine;
    if (s == "beer") return BottleShape::Beer;
    if (s == "soda") return BottleShape::Soda;
    // Fail throws, so control does not run off the end without a shape.
    f.Fail("must be \"wine\", \"beer\" or \"soda\", not \"" + s + "\"");
}

void ReadMeshLook(const DataField& f, TargetTemplate& t) {
    f.OnlyFields({"name", "kind", "tag", "isPuncture", "isHitDestroy", "hitSound", "breakSound", "hitEffect", "shape", "score",
                "height", "color", "capColor"},
               "a mesh target");
    TargetTemplate::Shape& mesh = t.mesh;
    t.type = ShootingTargetType::Mesh;
    // Required here, while a ring target may leave it out and gets false.
    t.isHitDestroy = f["isHitDestroy"].Bool();
    mesh.shape = ReadShape(f["shape"]);
    mesh.score = f["score"].Int(0, 1000);
    mesh.height = Positive(f["height"]);
    mesh.glassColor = f["color"].ColorValue();
    // BuildBottle adds a cap only when this colour is set.
    if (f.Has("capColor")) mesh.capColor = f["capColor"].ColorValue();
}

}  // namespace

TargetCatalog TargetCatalog::Read(const DataField& root) {
    root.OnlyFields({"bulletHole", "hitEffects", "targets"}, "the target data");
    TargetCatalog catalog;

    const BulletHoleTemplate hole = ReadBulletHole(root["bulletHole"]);
    // The lambda holds its own copy of the description, so the prefab does not depend on this
    // function's locals or on the catalog staying alive.
    catalog.bulletHole_ = Prefab{"BulletHole", [hole](Transform* parent) { return TargetPrefabs::BuildBulletHole(hole, parent); }};

    const DataField effects = root["hitEffects"];
    // Runs parallel to hitEffects_: the same index gives an effect's description and its prefab,
    // which the targets below rely on.
    std::vector<Prefab> effectPrefabs;
    for (std::size_t i = 0; i < effects.Size(); ++i) {
        const DataField f = effects.At(i);
        HitEffectTemplate e = ReadHitEffect(f);
        for (std::size_t k = 0; k < catalog.hitEffects_.size(); ++k)
            if (catalog.hitEffects_[k].name == e.name)
                f["name"].Fail("\"" + e.name + "\" is already the name of hitEffects[" + std::to_string(k) + "]");
        effectPrefabs.push_back(Prefab{"HitEffect_" + e.name, [e](Transform* parent) { return TargetPrefabs::BuildHitEffect(e, parent); }});
        // Moved only after the name check and the prefab's copy have used it.
        catalog.hitEffects_.push_back(std::move(e));
    }

    const DataField targets = root["targets"];
    if (targets.Size() == 0) targets.Fail("must list at least one target");
    for (std::size_t i = 0; i < targets.Size(); ++i) {
        const DataField f = targets.At(i);
        if (!f.json().is_object()) f.Fail("must be an object");
        auto t = std::make_shared<TargetTemplate>();
        t->name = f["name"].Name();
        for (std::size_t k = 0; k < catalog.names_.size(); ++k)
            if (catalog.names_[k] == t->name)
                f["name"].Fail("\"" + t->name + "\" is already the name of targets[" + std::to_string(k) + "]");
        const DataField kind = f["kind"];
        const std::string kindName = kind.Name();
        if (kindName == "ring")
            ReadRingLook(f, *t);
        else if (kindName == "mesh")
            ReadMeshLook(f, *t);
        else
            kind.Fail("must be \"ring\" or \"mesh\", not \"" + kindName + "\"");
        if (f.Has("tag")) t->tag = f["tag"].Name();
        t->isPuncture = f["isPuncture"].Bool();
        t->hitSound = OptionalName(f, "hitSound");
        t->breakSound = OptionalName(f, "breakSound");
        const DataField effect = f["hitEffect"];
        t->hitEffect = effect.Name();
        const auto found = std::find_if(catalog.hitEffects_.begin(), catalog.hitEffects_.end(),
                                        [&](const HitEffectTemplate& e) { return e.name == t->hitEffect; });
        // Each target needs a listed effect, so data with no hit effects at all fails here on its
        // first target.
        if (found == catalog.hitEffects_.end()) effect.Fail("names no hit effect: \"" + t->hitEffect + "\"");
        const Prefab effectPrefab = effectPrefabs[static_cast<std::size_t>(found - catalog.hitEffects_.begin())];

        // From here the description is read-only and shared by the entry and the prefab, so
        // Template shows the same data the copies are built from.
        std::shared_ptr<const TargetTemplate> data = t;
        const Prefab hole = catalog.bulletHole_;
        Prefab prefab{data->name, [data, hole, effectPrefab](Transform* parent) {
                          return data->type == ShootingTargetType::Ring
                                     ? TargetPrefabs::BuildRingTarget(*data, hole, effectPrefab, parent)
                                     : TargetPrefabs::BuildBottle(*data, hole, effectPrefab, parent);
                      }};
        // The name is copied first, because the next line moves data away.
        catalog.names_.push_back(data->name);
        catalog.entries_.push_back(Entry{std::move(data), std::move(prefab)});
    }
    return catalog;
}

TargetCatalogLoad TargetCatalog::Load(const std::filesystem::path& dataDir) {
    TargetCatalogLoad result;
    // On a broken rule Read throws before the assignment, so catalog stays empty and only error is
    // filled.
    if (auto error = ReadDataDocument(dataDir / kFileName, [&](const DataField& root) { result.catalog = Read(root); }))
        result.error = *error;
    return result;
}

TargetCatalogLoad TargetCatalog::Parse(std::string_view text, std::string displayName) {
    TargetCatalogLoad result;
    if (auto error = ReadDataDocument(text, displayName, [&](const DataField& root) { result.catalog = Read(root); }))
        result.error = *error;
    return result;
}

// Read refuses duplicate names, so the first match is the only one.
const TargetCatalog::Entry* TargetCatalog::EntryOf(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.data->name == name) return &e;
    return nullptr;
}

const Prefab* TargetCatalog::Find(std::string_view name) const {
    const Entry* e = EntryOf(name);
    return e ? &e->prefab : nullptr;
}

const TargetTemplate* TargetCatalog::Template(std::string_view name) const {
    const Entry* e = EntryOf(name);
    return e ? e->data.get() : nullptr;
}

// Goes by the tag and not by the kind, so a mesh target with a different tag does not count. An
// unknown name gives false.
bool TargetCatalog::IsBottle(std::string_view name) const {
    const TargetTemplate* t = Template(name);
    return t && t->tag == kBottleTag;
}

}  // namespace vantor
