/*
 * Turns the arrangements document into Arrangement records whose prefabs can build the targets
 * later. ReadDocument hands each entry to ReadArrangement, which passes it to ReadPlacedTargets or
 * ReadSpawn; these fill a Blueprint for building and an Arrangement for queries side by side. The
 * prefab's build function shares ownership of the blueprint, so Build needs nothing from the
 * document any more. Checks report through DataField::Fail, and the code after such a call counts
 * on it not returning.
 */
#include "targets/ArrangementCatalog.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

namespace {

constexpr std::string_view kBottleTag = "bottle";

// An unset end pose means that part of the pose gets no track. ReadMotion makes sure at least one
// of the two is set.
struct Motion {
    float seconds = 1;
    std::optional<Vector3> move;
    std::optional<Vector3> turn;
    float phase = 0;
};

// Holds its own copy of the template's Prefab, so the pointer from the lookup is needed only while
// reading.
struct PlacedTarget {
    Prefab source;
    std::string name;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::optional<std::string> tag;
    std::optional<Motion> motion;
};

// Everything the arrangement's factory needs, shared by every copy it builds.
struct Blueprint {
    std::string name;
    ShootingTargetSetting::TargetSettingType type = ShootingTargetSetting::TargetSettingType::Standard;
    // A standard arrangement fills `targets` and a spawn one fills `spawn`; the other list stays
    // empty.
    std::vector<PlacedTarget> targets;
    std::vector<Prefab> spawn;
    float moveTime = 18;
    bool isrepeatspan = true;
};

// The track is local because the placed pose is local too: Build sets it through localPosition and
// localEulerAngles. World values would tie the target to one spot wherever the root stands.
Zarn_Tween MotionTrack(Zarn_TweenType type, Transform* target, Vector3 from, Vector3 to) {
    Zarn_Tween track;
    track._tweenType = type;
    track._tweenObject = target;
    track._isLocal = true;
    track.SetValue(from, to);
    return track;
}

// `placed.motion` must be set, as it is read unchecked. Tracks start from the pose in the data:
// position [-1.5, 1.6, 0] with move [1.5, 1.6, 0] gives a track from x = -1.5 to x = 1.5 beside
// the root.
void AddMotion(GameObject* target, const PlacedTarget& placed) {
    // The object is still under the inactive root: the runtime wakes with its tracks filled.
    auto* runtime = target->AddComponent<Zarn_TweenRuntime>();
    runtime->playType = Zarn_TweenRuntime::PlayType::PingPong;
    runtime->animationTime = placed.motion->seconds;
    runtime->startValue = placed.motion->phase;
    if (placed.motion->move)
        runtime->tweens.push_back(
            MotionTrack(Zarn_TweenType::PositionTween, target->transform(), placed.position, *placed.motion->move));
    if (placed.motion->turn)
        runtime->tweens.push_back(
            MotionTrack(Zarn_TweenType::RotateTween, target->transform(), placed.rotation, *placed.motion->turn));
}

// Only reads the blueprint and creates new objects on each call, so one blueprint can serve many
// copies.
GameObject* Build(const Blueprint& blueprint, Transform* parent) {
    GameObject* root = Engine::current().world().CreateGameObject(blueprint.name, parent);
    // Filled while inactive so every component wakes with its final setup.
    root->SetActive(false);
    auto* setting = root->AddComponent<ShootingTargetSetting>();
    setting->type = blueprint.type;
    setting->spawnTarget = blueprint.spawn;
    setting->moveTime = blueprint.moveTime;
    setting->isrepeatspan = blueprint.isrepeatspan;
    for (const PlacedTarget& placed : blueprint.targets) {
        GameObject* target = Instantiate(placed.source, root->transform());
        if (!target) {
            spdlog::error("Arrangement '{}': template '{}' built nothing for '{}'", blueprint.name, placed.source.name,
                          placed.name);
            // One template that builds nothing costs only its own target; the rest of the
            // arrangement is still built.
            continue;
        }
        target->name(placed.name);
        Transform* t = target->transform();
        t->localPosition(placed.position);
        t->localEulerAngles(placed.rotation);
        t->localScale(placed.scale);
        // Without a tag in the data the target keeps the one it was instantiated with.
        if (placed.tag) target->tag(*placed.tag);
        if (placed.motion) AddMotion(target, placed);
    }
    root->SetActive(true);
    return root;
}

// Appends only names not yet listed, which keeps first-use order: A, B, A leaves A, B.
void NoteTemplate(Arrangement& arrangement, const std::string& templateName) {
    auto& names = arrangement.templateNames;
    if (std::find(names.begin(), names.end(), templateName) == names.end()) names.push_back(templateName);
}

// An empty lookup function counts as an unknown name. Callers dereference `ref.prefab` without a
// test of their own, so a null or empty prefab must be stopped here.
TargetTemplateRef LookUp(const DataField& field, const TargetTemplateLookup& templates) {
    const std::string templateName = field.Name();
    TargetTemplateRef ref = templates ? templates(templateName) : TargetTemplateRef{};
    if (!ref.prefab || !*ref.prefab) field.Fail("no target template is called '" + templateName + "'");
    return ref;
}

// Zero is refused as well as negative values: [1, 0, 1] fails because of its y.
Vector3 PositiveScale(const DataField& field) {
    const Vector3 scale = field.Vec3();
    if (scale.x <= 0 || scale.y <= 0 || scale.z <= 0) field.Fail("every scale must be above 0");
    return scale;
}

// Each fault is reported on the narrowest field that explains it: `seconds` for a bad time, the
// whole motion when both end poses are missing. A motion with only a turn is valid, and an absent
// phase stays 0.
Motion ReadMotion(const DataField& field) {
    Motion motion;
    const DataField seconds = field["seconds"];
    motion.seconds = seconds.Float();
    if (motion.seconds <= 0) seconds.Fail("must be above 0");
    if (auto move = field.Optional("move")) motion.move = move->Vec3();
    if (auto turn = field.Optional("turn")) motion.turn = turn->Vec3();
    if (!motion.move && !motion.turn) field.Fail("needs a \"move\" or a \"turn\" end pose");
    if (auto phase = field.Optional("phase")) motion.phase = phase->Float(0, 1);
    return motion;
}

// An entry joins the blueprint only after all its checks, so the name search compares it with
// earlier entries and never with itself.
void ReadPlacedTargets(const DataField& list, const TargetTemplateLookup& templates, Blueprint& blueprint,
                       Arrangement& arrangement) {
    if (list.Size() == 0) list.Fail("must hold at least one target");
    // Starts true and drops to false for good at the first target that is no bottle. An empty list
    // would leave it true, which is why that case fails first.
    bool allBottles = true;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        PlacedTarget placed;
        const DataField templateField = entry["template"];
        const TargetTemplateRef ref = LookUp(templateField, templates);
        placed.source = *ref.prefab;
        NoteTemplate(arrangement, templateField.String());
        allBottles = allBottles && ref.isBottle;

        const DataField nameField = entry["name"];
        placed.name = nameField.Name();
        for (const PlacedTarget& earlier : blueprint.targets)
            if (earlier.name == placed.name)
                nameField.Fail("'" + placed.name + "' is already used in this arrangement");

        placed.position = entry["position"].Vec3();
        if (auto rotation = entry.Optional("rotation")) placed.rotation = rotation->Vec3();
        if (auto scale = entry.Optional("scale")) placed.scale = PositiveScale(*scale);
        if (auto tag = entry.Optional("tag")) {
            placed.tag = tag->Name();
            // The match finds bottles by their tag, so a tag must not make or unmake one.
            if (ref.isBottle && *placed.tag != kBottleTag) tag->Fail("a bottle must keep the tag \"bottle\"");
            if (!ref.isBottle && *placed.tag == kBottleTag)
                tag->Fail("only a bottle template may carry the tag \"bottle\"");
        }
        if (auto motion = entry.Optional("motion")) {
            placed.motion = ReadMotion(*motion);
            arrangement.hasMotion = true;
        }
        // The entry is moved away here, so nothing may read `placed` after this.
        blueprint.targets.push_back(std::move(placed));
    }
    arrangement.bottlesOnly = allBottles;
}

void ReadSpawn(const DataField& spawn, const TargetTemplateLookup& templates, Blueprint& blueprint,
               Arrangement& arrangement) {
    const DataField list = spawn["templates"];
    if (list.Size() == 0) list.Fail("must name at least one template to spawn from");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        // Repeats are kept here but not in templateNames: listing A, A, B gives three spawn
        // entries and two names.
        blueprint.spawn.push_back(*LookUp(entry, templates).prefab);
        NoteTemplate(arrangement, entry.String());
    }
    if (auto moveTime = spawn.Optional("moveTime")) {
        blueprint.moveTime = moveTime->Float();
        if (blueprint.moveTime <= 0) moveTime->Fail("must be above 0");
    }
    blueprint.isrepeatspan = spawn.Bool("isrepeatspan", true);
}

// The kind decides which section is read, and a section of the other kind is an error instead of
// being silently ignored. A spawn arrangement leaves bottlesOnly and hasMotion false.
Arrangement ReadArrangement(const DataField& entry, const TargetTemplateLookup& templates) {
    Arrangement arrangement;
    // The build function below captures this pointer, so the blueprint lives as long as any copy
    // of that function. All copies share it, so it must not change once reading is done.
    auto blueprint = std::make_shared<Blueprint>();
    arrangement.name = blueprint->name = entry["name"].Name();

    const DataField kind = entry["kind"];
    const std::string kindText = kind.String();
    if (kindText == "standard") {
        if (entry.Has("spawn")) entry["spawn"].Fail("only a \"spawn\" arrangement has a spawn list");
        // No type is set here because both type fields already default to Standard.
        ReadPlacedTargets(entry["targets"], templates, *blueprint, arrangement);
    } else if (kindText == "spawn") {
        if (entry.Has("targets")) entry["targets"].Fail("a \"spawn\" arrangement places no targets");
        blueprint->type = arrangement.type = ShootingTargetSetting::TargetSettingType::SpawnTarget;
        ReadSpawn(entry["spawn"], templates, *blueprint, arrangement);
    } else {
        kind.Fail("must be \"standard\" or \"spawn\", not \"" + kindText + "\"");
    }

    arrangement.prefab.name = arrangement.name;
    arrangement.prefab.build = [blueprint](Transform* parent) { return Build(*blueprint, parent); };
    return arrangement;
}

std::vector<Arrangement> ReadDocument(const DataField& root, const TargetTemplateLookup& templates) {
    // Checked before anything else, so a document with another version is refused before its
    // entries are read by the wrong rules.
    root["version"].Int(1, 1);
    const DataField list = root["arrangements"];
    std::vector<Arrangement> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        Arrangement arrangement = ReadArrangement(entry, templates);
        // Find stops at the first match, so a second arrangement with the same name could never be
        // reached.
        for (const Arrangement& earlier : out)
            if (earlier.name == arrangement.name)
                entry["name"].Fail("another arrangement is already called '" + arrangement.name + "'");
        out.push_back(std::move(arrangement));
    }
    return out;
}

}  // namespace

// The assignment happens only after ReadDocument has returned a full list, which is how a failing
// document leaves the earlier one in place. Success replaces the whole list, even with an empty
// one, and pointers from Find then dangle.
std::optional<std::string> ArrangementCatalog::Load(const std::filesystem::path& file, const TargetTemplateLookup& templates) {
    return ReadDataDocument(file, [&](const DataField& root) { arrangements_ = ReadDocument(root, templates); });
}

std::optional<std::string> ArrangementCatalog::Parse(std::string_view text, const std::string& displayName,
                                     const TargetTemplateLookup& templates) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { arrangements_ = ReadDocument(root, templates); });
}

// Returns a pointer into arrangements_, valid until the next successful Load or Parse. Copy the
// Arrangement to keep it longer.
const Arrangement* ArrangementCatalog::Find(std::string_view name) const {
    for (const Arrangement& arrangement : arrangements_)
        if (arrangement.name == name) return &arrangement;
    return nullptr;
}

}  // namespace vantor
