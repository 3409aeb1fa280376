/*
 * Turns the designers' list of guns, scopes and bullets into checked entries, each with a prefab
 * that can build its item object. Read walks the document list by list: ReadEntry checks and
 * copies the fields of one entry, then the prefab maker of its kind wraps a shared copy of them in
 * a closure. No object is built and no icon or sound is looked up until such a closure runs, which
 * the asset getters set off by handing the prefab to the current engine's asset library. Bullets
 * have to be read before guns, because a gun's closure holds its bullet's prefab. Load and Parse
 * replace the catalogue's three lists only after the whole document has been read.
 */
#include "shooting/ArsenalCatalog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <initializer_list>
#include <memory>
#include <spdlog/spdlog.h>

#include "framework/Zarn_TweenBase.h"
#include "framework/Zarn_PositionTween.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderers.h"
#include "platform/core/World.h"
#include "shooting/GunToAimTween.h"
#include "shooting/ShooterModels.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingRedDot.h"

namespace vantor {

namespace {

enum class Kind { Gun, RedDot, Bullet };

// What differs between kinds when a list is read, so Read and ReadEntry can share one path for all
// three and still word their failures for the kind at hand.
struct KindInfo {
    const char* list;  // the member that lists them
    const char* noun;
    // A function pointer rather than a list: the model names are fetched when an entry is checked.
    const std::vector<std::string>& (*models)();
};

KindInfo Info(Kind kind) {
    switch (kind) {
        case Kind::Gun:
            return {"guns", "gun", ShooterModels::GunModelNames};
        case Kind::RedDot:
            return {"redDots", "red dot", ShooterModels::ScopeModelNames};
        case Kind::Bullet:
            return {"bullets", "bullet", ShooterModels::BulletModelNames};
    }
    // Reached only by a value outside the three enumerators; the function must still return
    // something.
    return {"guns", "gun", ShooterModels::GunModelNames};
}

// An absent key becomes an empty string, which Icon and Sound take as nothing to load and pass
// over without a log line.
std::string OptionalName(const DataField& f, std::string_view key) {
    auto field = f.Optional(key);
    return field ? field->Name() : std::string();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Fills everything but prefab, which Read sets afterwards because a gun's prefab needs the bullets
// already read. A field that breaks a rule is reported through Fail on that field, so the message
// can point at it.
ArsenalEntry ReadEntry(const DataField& f, Kind kind) {
    const KindInfo info = Info(kind);
    // Each kind has its own list of fields, so a key that belongs to another kind, such as
    // flySound on a gun, is not accepted here. A new field has to be added to this list as well as
    // read below.
    switch (kind) {
        case Kind::Gun:
            f.OnlyFields({"name", "model", "price", "unlock", "icon", "property", "bullet", "fireSound", "loadSound"}, "a gun");
            break;
        case Kind::RedDot:
            f.OnlyFields({"name", "model", "price", "unlock", "icon", "property"}, "a red dot");
            break;
        case Kind::Bullet:
            f.OnlyFields({"name", "model", "price", "unlock", "icon", "property", "flySound", "hitSound"}, "a bullet");
            break;
    }
    ArsenalEntry e;
    const DataField name = f["name"];
    e.name = name.Name();
    // The name is the item's purchase key: it must read the same on every device, always.
    for (const char c : e.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            name.Fail("\"" + e.name + "\" may hold letters, digits and '_' only (it is the item's purchase key)");
    const DataField model = f["model"];
    e.model = model.Name();
    // The match is exact, case included: "Ranger" does not find "ranger". The failure lists the
    // valid names.
    const std::vector<std::string>& models = info.models();
    if (std::find(models.begin(), models.end(), e.model) == models.end())
        model.Fail("names no " + std::string(info.noun) + " model: \"" + e.model + "\" (there are " + Joined(models) + ")");
    e.price = f["price"].Int(0, INT_MAX);
    // An entry that leaves the flag out counts as locked, so the first entry of a list has to
    // state it.
    e.unlock = f.Bool("unlock", false);
    // Required, unlike the two icons of the property below, which may be left out.
    e.icon = f["icon"].Name();

    const DataField property = f["property"];
    property.OnlyFields({"value", "name", "description", "icon", "valueIcon"}, "a property");
    e.propertyValue = property["value"].Float(0, 100);
    e.propertyName = property["name"].Name();
    e.propertyDescription = property.String("description", "");
    e.propertyIcon = OptionalName(property, "icon");
    e.propertyValueIcon = OptionalName(property, "valueIcon");

    // The bullet's name is only stored here; Read checks that such a bullet exists, since it holds
    // the bullets read so far.
    if (kind == Kind::Gun) {
        e.bullet = f["bullet"].Name();
        e.fireSound = OptionalName(f, "fireSound");
        e.loadSound = OptionalName(f, "loadSound");
    }
    if (kind == Kind::Bullet) {
        e.flySound = OptionalName(f, "flySound");
        e.hitSound = OptionalName(f, "hitSound");
    }
    return e;
}

// Art and sound are looked up when an item is built: a missing one is logged and left out,
// so a bad install shows an item without its icon instead of ending the game.
std::shared_ptr<Sprite> Icon(const std::string& path) {
    if (path.empty()) return nullptr;
    auto sprite = Engine::current().resources().Load<Sprite>(path);
    if (!sprite) spdlog::warn("arsenal: no icon {}", path);
    return sprite;
}

// An empty path and a failed load both give a setting without a clip; only the failed load is
// logged.
Zarn_AudioSetting Sound(const std::string& path) {
    Zarn_AudioSetting setting;
    if (path.empty()) return setting;
    setting.audioClip = Engine::current().resources().Load<AudioClip>(path);
    if (!setting.audioClip) spdlog::warn("arsenal: no sound {}", path);
    return setting;
}

// One shape serves all three kinds: the bullet keeps it as windResistance, the scope as zoom and
// the gun as power.
ShootingPropertyValue Property(const ArsenalEntry& e) {
    ShootingPropertyValue p;
    p.value = e.propertyValue;
    p.name = e.propertyName;
    p.description = e.propertyDescription;
    p.icon = Icon(e.propertyIcon);
    p.valueIcon = Icon(e.propertyValueIcon);
    return p;
}

using Data = std::shared_ptr<const ArsenalEntry>;

// The model alone, for the arsenal's viewer.
template <class Build>
Prefab ModelOnly(const Data& data, Build build) {
    // The closure holds a share of the entry, so the prefab still works after Read's own pointer
    // is gone. Whatever build returns is dropped here; the item prefabs call the same builders
    // again when they need the parts.
    return Prefab{data->name + "_Model", [data, build](Transform* parent) {
                      GameObject* root = Engine::current().world().CreateGameObject(data->name + "_Model", parent);
                      build(data->model, root);
                      return root;
                  }};
}

// The item's object, inactive while it is put together: its components wake complete.
GameObject* ItemRoot(const ArsenalEntry& e, Transform* parent) {
    // The caller has to switch the root on again as its last step, after the components are filled
    // and the model is built.
    GameObject* root = Engine::current().world().CreateGameObject(e.name, parent);
    root->SetActive(false);
    return root;
}

// Sets the fields the three item types share through ShootingItem. The viewer's prefab is taken by
// value and moved in, so the copy held by the closure stays usable for the next build.
void FillItem(ShootingItem& item, const ArsenalEntry& e, Prefab uiModel) {
    item.uiModel = std::move(uiModel);
    item.icon = Icon(e.icon);
    item.price = e.price;
    item.unlock = e.unlock;
}

// The viewer's prefab is made once and captured; the object, its icons and its sounds are made
// anew on each run of the closure.
Prefab BulletPrefab(const Data& data) {
    const Prefab model = ModelOnly(data, ShooterModels::BuildBullet);
    return Prefab{data->name, [data, model](Transform* parent) {
                      GameObject* root = ItemRoot(*data, parent);
                      auto* bullet = root->AddComponent<ShootingBullet>();
                      FillItem(*bullet, *data, model);
                      bullet->windResistance = Property(*data);
                      bullet->flyAudio = Sound(data->flySound);
                      bullet->hitAudio = Sound(data->hitSound);
                      bullet->flyEffect = ShooterModels::BulletTrail();
                      // Each leg runs at a constant speed on the game clock, so the shot's
                      // slow motion slows the flight too; the bullet starts the legs itself.
                      auto* tween = root->AddComponent<Zarn_PositionTween>();
                      tween->playType = Zarn_PlayType::One;
                      tween->awakePlay = false;
                      tween->lgnoreTimeScale = true;
                      tween->isLocal = false;
                      tween->curve = AnimationCurve::Linear(0, 0, 1, 1);
                      bullet->tween = tween;
                      ShooterModels::BuildBullet(data->model, root);
                      root->SetActive(true);
                      return root;
                  }};
}

Prefab RedDotPrefab(const Data& data) {
    const Prefab model = ModelOnly(data, ShooterModels::BuildScope);
    return Prefab{data->name, [data, model](Transform* parent) {
                      GameObject* root = ItemRoot(*data, parent);
                      auto* scope = root->AddComponent<ShootingRedDot>();
                      FillItem(*scope, *data, model);
                      scope->zoom = Property(*data);
                      // Builds the geometry under the still inactive root and also returns the
                      // pieces the component has to point at.
                      const ShooterModels::ScopeParts parts = ShooterModels::BuildScope(data->model, root);
                      scope->lens = parts.lens;
                      scope->lensMast = parts.lensMask;
                      // A scope model may come without a lens; meshFilter then keeps its default.
                      if (parts.lens) scope->meshFilter = parts.lens->GetComponent<MeshFilter>();
                      root->SetActive(true);
                      return root;
                  }};
}

// Takes the bullet's finished prefab and captures a copy, so the gun does not depend on where the
// bullet's entry is stored later.
Prefab GunPrefab(const Data& data, const Prefab& bulletItem) {
    const Prefab model = ModelOnly(data, ShooterModels::BuildGun);
    return Prefab{data->name, [data, model, bulletItem](Transform* parent) {
                      GameObject* root = ItemRoot(*data, parent);
                      auto* gun = root->AddComponent<ShootingGun>();
                      FillItem(*gun, *data, model);
                      gun->power = Property(*data);
                      gun->fireAudio = Sound(data->fireSound);
                      gun->loadBulletAudio = Sound(data->loadSound);
                      const ShooterModels::GunParts parts = ShooterModels::BuildGun(data->model, root);
                      gun->firePosition = parts.firePosition;
                      gun->redDotPosition = parts.redDotPosition;
                      gun->hand = parts.hand;
                      gun->leftHandGrip = parts.leftHandGrip;
                      gun->rightHandGrip = parts.rightHandGrip;
                      // The bullet it fires by default is the arsenal's own item, by identity.
                      gun->bullet = Engine::current().assets().Add(bulletItem);
                      auto* raise = root->AddComponent<GunToAimTween>();
                      // GunToAimTween measures its aim offset from this pose, blends away from it
                      // and returns to it in ResetPoses. Left at zero, a reset would put the rifle
                      // at its parent's origin.
                      raise->m_startPosition = parts.restPosition;
                      raise->m_startAngle = parts.restAngle;
                      root->SetActive(true);
                      return root;
                  }};
}

// Holds the lists while they are being read, so a failure half-way leaves the catalogue's own
// lists untouched.
struct Contents {
    std::vector<ArsenalEntry> guns, redDots, bullets;
};

Contents Read(const DataField& root) {
    root.OnlyFields({"version", "guns", "redDots", "bullets"}, "the arsenal");
    const DataField version = root["version"];
    if (version.Int() != 1) version.Fail("must be 1, the only version this game reads");

    Contents c;
    // Keeps the path of each name's entry, so the message about a duplicate can say where the name
    // was first used.
    struct Named {
        std::string name, where;
    };
    // Declared outside the loop over kinds, so a red dot cannot take a bullet's name either.
    std::vector<Named> names;
    // Bullets first: guns name the bullet they fire.
    for (const Kind kind : {Kind::Bullet, Kind::RedDot, Kind::Gun}) {
        const KindInfo info = Info(kind);
        const DataField list = root[info.list];
        // An empty list would leave the default choice, index 0, with nothing to point at.
        if (list.Size() == 0) list.Fail("must list at least one " + std::string(info.noun));
        std::vector<ArsenalEntry>& out = kind == Kind::Gun ? c.guns : kind == Kind::RedDot ? c.redDots : c.bullets;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            const DataField f = list.At(i);
            ArsenalEntry e = ReadEntry(f, kind);
            for (const Named& n : names)
                if (n.name == e.name) f["name"].Fail("\"" + e.name + "\" is already the name of " + n.where);
            // Added only after the search above, or the entry would collide with itself.
            names.push_back({e.name, f.path()});
            // A player's choice defaults to entry 0, so it must be theirs from the start.
            if (i == 0 && !e.unlock)
                (f.Has("unlock") ? f["unlock"] : f).Fail("the first " + std::string(info.noun) + " must be unlocked");

            // Copied before e.prefab is set, so the entry the closures share has an empty prefab.
            // The list's entry owns the closure and the closure owns this copy, with no ring of
            // shared pointers.
            const Data data = std::make_shared<const ArsenalEntry>(e);
            if (kind == Kind::Bullet) {
                e.prefab = BulletPrefab(data);
            } else if (kind == Kind::RedDot) {
                e.prefab = RedDotPrefab(data);
            } else {
                // By now c.bullets is complete, so a gun may name any bullet wherever the guns
                // stand in the document.
                const auto fired = std::find_if(c.bullets.begin(), c.bullets.end(),
                                                [&](const ArsenalEntry& b) { return b.name == e.bullet; });
                // Fail must not return here, because the next line reads through fired.
                if (fired == c.bullets.end()) f["bullet"].Fail("names no bullet: \"" + e.bullet + "\"");
                e.prefab = GunPrefab(data, fired->prefab);
            }
            out.push_back(std::move(e));
        }
    }
    return c;
}

// Turns a list position into an asset, with nullptr outside the list: for two entries, 0 and 1
// give an asset, while -1 and 2 give nullptr.
GameObject* AssetOf(const std::vector<ArsenalEntry>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return Engine::current().assets().Add(list[static_cast<std::size_t>(index)].prefab);
}

}  // namespace

std::optional<std::string> ArsenalCatalog::Load(const std::filesystem::path& file) {
    return ReadDataDocument(file, [&](const DataField& root) {
        // Read either completes or leaves this callback through Fail before the moves below, so
        // the three lists change together or not at all.
        Contents c = Read(root);
        guns_ = std::move(c.guns);
        redDots_ = std::move(c.redDots);
        bullets_ = std::move(c.bullets);
    });
}

// Does for text in memory what Load does for a file; a change to how the lists are taken over
// belongs in both.
std::optional<std::string> ArsenalCatalog::Parse(std::string_view text, const std::string& displayName) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) {
        Contents c = Read(root);
        guns_ = std::move(c.guns);
        redDots_ = std::move(c.redDots);
        bullets_ = std::move(c.bullets);
    });
}

GameObject* ArsenalCatalog::GunAsset(int index) const { return AssetOf(guns_, index); }
GameObject* ArsenalCatalog::RedDotAsset(int index) const { return AssetOf(redDots_, index); }
GameObject* ArsenalCatalog::BulletAsset(int index) const { return AssetOf(bullets_, index); }

// Compares names exactly. Read refuses duplicates, so the first match is the only one.
GameObject* ArsenalCatalog::BulletAsset(std::string_view name) const {
    for (std::size_t i = 0; i < bullets_.size(); ++i)
        if (bullets_[i].name == name) return AssetOf(bullets_, static_cast<int>(i));
    return nullptr;
}

}  // namespace vantor
