// The arsenal data: the shipped file loads and every entry builds its item, with the
// component, values, sounds and marks the shooter relies on; broken documents are refused
// by file and field; items live as inactive asset objects, each added once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/Zarn_PositionTween.h"
#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "shooting/ArsenalCatalog.h"
#include "shooting/BulletTrail.h"
#include "shooting/GunToAimTween.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingRedDot.h"

using namespace vantor;
using Json = nlohmann::json;

namespace {

const std::filesystem::path kResources = std::filesystem::path(VANTOR_RESOURCE_DIR);
const std::filesystem::path kFile = kResources / "Data" / "arsenal.json";

// Reads the file afresh with the plain JSON parser, so expected values come from the data itself
// and not from the catalog under test. A file that can't be read makes the parse throw, which
// fails the test.
Json Shipped() {
    std::ifstream in(kFile);
    return Json::parse(in);
}

// An engine that finds the shipped art and sounds, as the game's does.
struct ShippedEngine {
    Engine engine;
    // The loader has to be registered before an item is built, because icons and sounds are looked
    // up at that point.
    ShippedEngine() { engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources)); }
};

// Needs no engine: loading reads the lists, and objects are built later by the asset calls. The
// error is dereferenced in the failure message, which gtest evaluates just when the check fails.
// The check doesn't abort, so a failed load still returns a catalog.
ArsenalCatalog LoadShipped() {
    ArsenalCatalog catalog;
    const auto error = catalog.Load(kFile);
    EXPECT_FALSE(error) << *error;
    return catalog;
}

// The root itself counts as being under the root, and a null transform gives false.
bool Under(const Transform* t, const GameObject* root) { return t && (t == root->transform() || t->IsChildOf(root->transform())); }

// Rifles and scopes draw only in the gun camera; a bullet flies where the main camera sees it.
void ExpectAllOnGunLayer(Transform* t, bool onGunLayer = true) {
    // Compares two booleans, so it works both ways: with onGunLayer false, a single child left on
    // the gun layer fails. The name in the message tells which node of the tree it was.
    EXPECT_EQ(t->gameObject()->layer() == kGunLayer, onGunLayer) << t->gameObject()->name();
    for (std::size_t i = 0; i < t->childCount(); ++i) ExpectAllOnGunLayer(t->GetChild(i), onGunLayer);
}

// The model's extent along z in the item's own space.
std::pair<float, float> ZRange(GameObject* root) {
    // The limits start reversed so that the first vertex replaces both. A model without vertices
    // would return them as they are, with the low end above the high end.
    float lo = 1e9f, hi = -1e9f;
    const Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    // The true includes inactive objects, which is needed because the asset templates are
    // inactive.
    for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>(true)) {
        // Goes from the mesh through world space into the root's space, so where the item stands
        // and how it is turned cancel out. Offsets, rotations and scales of the parts inside the
        // item still count.
        const Matrix4x4 m = toRoot * filter->transform()->localToWorldMatrix();
        for (const Vector3& v : filter->mesh()->vertices) {
            // The 1 in the fourth component makes the matrix apply its translation; with 0 the
            // offsets of the parts would be lost.
            const float z = (m * Vector4(v, 1)).z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
    }
    return {lo, hi};
}

// Going through world position makes this work for marks nested at any depth, where localPosition
// would be relative to the direct parent.
Vector3 InRoot(GameObject* root, const Transform* t) { return root->transform()->InverseTransformPoint(t->position()); }

void ExpectItemFields(const ShootingItem& item, const Json& entry) {
    EXPECT_EQ(item.price, entry["price"].get<int>());
    // An entry without the field counts as locked.
    EXPECT_EQ(item.unlock, entry.value("unlock", false));
    EXPECT_FALSE(item.playerUnlock) << "nothing is bought until the profile says so";
    EXPECT_EQ(item.saveKey, "Unlock");
    // A fatal check in a helper leaves just the helper, so the calling test carries on with its
    // own checks.
    ASSERT_NE(item.icon, nullptr) << "the icon " << entry["icon"] << " is shipped";
    EXPECT_TRUE(item.uiModel);
}

void ExpectProperty(const ShootingPropertyValue& p, const Json& entry) {
    EXPECT_FLOAT_EQ(p.value, entry["property"]["value"].get<float>());
    EXPECT_EQ(p.name, entry["property"]["name"].get<std::string>());
    // The property icon is optional in the data, so it is required on the item just when the entry
    // names one.
    if (entry["property"].contains("icon")) EXPECT_NE(p.icon, nullptr);
}

// The viewer's model: the look of the item without the item.
template <class ItemComponent>
void ExpectModelOnly(const ShootingItem& item) {
    // The copy must come out active, since the renderer search below skips inactive objects. The
    // search for the item component includes them, so a component on a switched-off child would
    // also be found.
    GameObject* model = Instantiate(item.uiModel);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->GetComponentsInChildren<MeshRenderer>().empty());
    EXPECT_EQ(model->GetComponentInChildren<ItemComponent>(true), nullptr);
}

TEST(ArsenalCatalog, TheShippedFileListsEveryEntryInItsOrder) {
    // No engine exists in this test: names, order, unlock flags and prefab references must be
    // available from the loaded lists alone.
    const ArsenalCatalog catalog = LoadShipped();
    const Json data = Shipped();
    const struct {
        const char* list;
        const std::vector<ArsenalEntry>& entries;
    } kinds[] = {{"guns", catalog.guns()}, {"redDots", catalog.redDots()}, {"bullets", catalog.bullets()}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.list);
        ASSERT_EQ(k.entries.size(), data[k.list].size());
        EXPECT_GE(k.entries.size(), 3u);
        for (std::size_t i = 0; i < k.entries.size(); ++i) {
            EXPECT_EQ(k.entries[i].name, data[k.list][i]["name"].get<std::string>());
            EXPECT_TRUE(k.entries[i].prefab);
            // The prefab reference carries the entry's name, so the item can be identified before
            // any object is built for it.
            EXPECT_EQ(k.entries[i].prefab.name, k.entries[i].name);
        }
        EXPECT_TRUE(k.entries.front().unlock) << "the first of each kind is the player's from the start";
    }
}

TEST(ArsenalCatalog, EveryGunBuildsARifleWithItsMarksSoundsBulletAndRestPose) {
    const ArsenalCatalog catalog = LoadShipped();
    const Json data = Shipped();
    for (std::size_t i = 0; i < catalog.guns().size(); ++i) {
        const Json& entry = data["guns"][i];
        SCOPED_TRACE(entry["name"].get<std::string>());
        // A new engine for each entry means each item is built into an empty asset library, and
        // nothing left by the entry before can help it. The catalog outlives them all, so it must
        // not hand out objects of an engine that is gone.
        ShippedEngine shipped;
        GameObject* asset = catalog.GunAsset(static_cast<int>(i));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->name(), entry["name"].get<std::string>()) << "the name is the purchase key";
        auto* gun = asset->GetComponent<ShootingGun>();
        ASSERT_NE(gun, nullptr);
        ExpectItemFields(*gun, entry);
        ExpectProperty(gun->power, entry);
        EXPECT_NE(gun->fireAudio.audioClip, nullptr);
        EXPECT_NE(gun->loadBulletAudio.audioClip, nullptr);
        // Compares pointers, not names: the gun must refer to the very object the catalog returns,
        // not to a second bullet with the same values.
        EXPECT_EQ(gun->bullet.get(), catalog.BulletAsset(entry["bullet"].get<std::string>())) << "the arsenal's own bullet item";

        for (const Handle<Transform>* mark :
             {&gun->firePosition, &gun->redDotPosition, &gun->hand, &gun->leftHandGrip, &gun->rightHandGrip}) {
            // Fatal, because the position checks further down dereference these marks.
            ASSERT_TRUE(*mark);
            EXPECT_TRUE(Under(mark->get(), asset));
        }
        // The muzzle is the rifle's front end and faces down the range.
        const auto [back, front] = ZRange(asset);
        // Marks are compared in the item's own space, where z runs from the butt to the muzzle, so
        // the numbers don't depend on where the asset stands.
        const Vector3 muzzle = InRoot(asset, gun->firePosition.get());
        EXPECT_NEAR(muzzle.z, front, 0.01f);
        EXPECT_NEAR(muzzle.x, 0, 1e-4f);
        // A dot product of 1 between two unit vectors means the same direction, so this checks the
        // turn of the mark and not just its place.
        EXPECT_NEAR(glm::dot(gun->firePosition->forward(), asset->transform()->forward()), 1, 1e-4f);
        // The scope sits on top of the receiver, between the butt and the muzzle.
        const Vector3 mount = InRoot(asset, gun->redDotPosition.get());
        EXPECT_GT(mount.y, 0.0f);
        // The margin of 0.3 at both ends keeps the mount off the butt and the muzzle without tying
        // the test to one model's measurements.
        EXPECT_GT(mount.z, back + 0.3f);
        EXPECT_LT(mount.z, muzzle.z - 0.3f);
        // Left hand on the fore-end, right hand on the grip behind the trigger, below the bore.
        const Vector3 left = InRoot(asset, gun->leftHandGrip.get()), right = InRoot(asset, gun->rightHandGrip.get());
        EXPECT_GT(left.z, mount.z);
        EXPECT_LT(right.z, 0.0f);
        EXPECT_LT(left.y, 0.0f);
        EXPECT_LT(right.y, left.y);
        ExpectAllOnGunLayer(asset->transform());

        // The raise starts from the rifle's rest at the hip: low, ahead, the muzzle turned in.
        auto* raise = asset->GetComponent<GunToAimTween>();
        ASSERT_NE(raise, nullptr);
        EXPECT_LT(raise->m_startPosition.y, 0.0f);
        EXPECT_GT(raise->m_startPosition.z, 0.2f);
        EXPECT_GT(raise->m_startPosition.x, 0.0f);
        ExpectModelOnly<ShootingGun>(*gun);
    }
}

TEST(ArsenalCatalog, EveryRedDotBuildsAScopeWithItsLensAndMask) {
    const ArsenalCatalog catalog = LoadShipped();
    const Json data = Shipped();
    for (std::size_t i = 0; i < catalog.redDots().size(); ++i) {
        const Json& entry = data["redDots"][i];
        SCOPED_TRACE(entry["name"].get<std::string>());
        // Made anew for each scope, so each one is built from the catalog into a library of its
        // own.
        ShippedEngine shipped;
        GameObject* asset = catalog.RedDotAsset(static_cast<int>(i));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->name(), entry["name"].get<std::string>());
        auto* scope = asset->GetComponent<ShootingRedDot>();
        ASSERT_NE(scope, nullptr);
        ExpectItemFields(*scope, entry);
        ExpectProperty(scope->zoom, entry);
        ASSERT_TRUE(scope->lens);
        ASSERT_TRUE(scope->lensMast);
        EXPECT_TRUE(Under(scope->lens->transform(), asset));
        // The filter must belong to the lens's own object; one from the scope's body would have
        // the wrong mesh.
        EXPECT_EQ(scope->meshFilter.get(), scope->lens->GetComponent<MeshFilter>());
        EXPECT_NE(scope->lens->sharedMaterial(), nullptr);
        // The mask sits between the eye and the lens and carries the timeline that opens it.
        const Vector3 lens = InRoot(asset, scope->lens->transform()), mask = InRoot(asset, scope->lensMast->transform());
        // Forward is +z, so a smaller z is nearer the eye. The gap must be above zero, or mask and
        // lens would share a plane, and below 0.01, so that they look like one piece.
        EXPECT_LT(mask.z, lens.z);
        EXPECT_LT(lens.z - mask.z, 0.01f);
        auto* opening = scope->lensMast->GetComponent<Zarn_TweenRuntime>();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->playType, Zarn_PlayType::One);
        // These tests take true in this flag to mean the game clock, which is the reverse of how
        // the name reads. Keep that in mind before changing the value.
        EXPECT_TRUE(opening->lgnoreTimeScale) << "the game clock";
        // The timeline has to wait for a call, or the mask would open as soon as a copy of the
        // scope becomes active.
        EXPECT_FALSE(opening->awakePlay);
        ExpectAllOnGunLayer(asset->transform());
        ExpectModelOnly<ShootingRedDot>(*scope);
    }
}

TEST(ArsenalCatalog, EveryBulletBuildsARoundThatFliesOnAOneShotGameClockTween) {
    const ArsenalCatalog catalog = LoadShipped();
    const Json data = Shipped();
    for (std::size_t i = 0; i < catalog.bullets().size(); ++i) {
        const Json& entry = data["bullets"][i];
        SCOPED_TRACE(entry["name"].get<std::string>());
        ShippedEngine shipped;
        GameObject* asset = catalog.BulletAsset(static_cast<int>(i));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->name(), entry["name"].get<std::string>());
        auto* bullet = asset->GetComponent<ShootingBullet>();
        ASSERT_NE(bullet, nullptr);
        ExpectItemFields(*bullet, entry);
        ExpectProperty(bullet->windResistance, entry);
        EXPECT_NE(bullet->flyAudio.audioClip, nullptr);
        auto* tween = asset->GetComponent<Zarn_PositionTween>();
        ASSERT_NE(tween, nullptr);
        // The field and the component on the object must be the same tween, or the bullet would
        // steer one while another moves it.
        EXPECT_EQ(bullet->tween.get(), tween);
        EXPECT_EQ(tween->playType, Zarn_PlayType::One);
        EXPECT_TRUE(tween->lgnoreTimeScale) << "the game clock, so the slow motion slows the flight";
        EXPECT_FALSE(tween->awakePlay) << "the bullet starts its legs itself";
        // With local points, a leg would shift along with whatever the bullet is parented to.
        EXPECT_FALSE(tween->isLocal) << "legs are world points";
        // A constant speed along each leg.
        for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(tween->curve.Evaluate(t), t, 1e-4f);
        // The cartridge points its tip down the range.
        EXPECT_FALSE(asset->GetComponentsInChildren<MeshRenderer>(true).empty());
        const auto [back, front] = ZRange(asset);
        // The cartridge reaches to both sides of its origin, so the point that the tween moves
        // lies within the length of the model.
        EXPECT_LT(back, 0.0f);
        EXPECT_GT(front, 0.0f);
        // The false turns the check round: no part of the bullet may be on the gun layer, or the
        // main camera would miss it in flight.
        ExpectAllOnGunLayer(asset->transform(), false);

        ASSERT_TRUE(bullet->flyEffect);
        // The effect is a template of its own, so it is copied before its trail component is
        // looked for.
        GameObject* trail = Instantiate(bullet->flyEffect);
        ASSERT_NE(trail, nullptr);
        EXPECT_NE(trail->GetComponent<BulletTrail>(), nullptr);
        ExpectModelOnly<ShootingBullet>(*bullet);
    }
}

TEST(ArsenalCatalog, PropertyValuesAndPricesRiseAlongEachListAsTheDataSays) {
    const ArsenalCatalog catalog = LoadShipped();
    const Json data = Shipped();
    // One engine serves all three lists here, so items of different kinds are built side by side
    // in the same library.
    ShippedEngine shipped;
    const struct {
        const char* list;
        std::function<GameObject*(int)> asset;
        std::function<float(GameObject*)> value;
        float last;  // the last entry's value reaches at least this
    } kinds[] = {
        {"guns", [&](int i) { return catalog.GunAsset(i); }, [](GameObject* g) { return g->GetComponent<ShootingGun>()->power.value; },
         0},
        {"redDots", [&](int i) { return catalog.RedDotAsset(i); },
         [](GameObject* g) { return g->GetComponent<ShootingRedDot>()->zoom.value; }, 60},
        {"bullets", [&](int i) { return catalog.BulletAsset(i); },
         [](GameObject* g) { return g->GetComponent<ShootingBullet>()->windResistance.value; }, 50},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.list);
        const Json& list = data[k.list];
        // Starting at -1 lets the first entry pass the strict comparison with a value and price of
        // 0. Equal neighbours fail, so both columns must really rise.
        float previousValue = -1;
        int previousPrice = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            GameObject* asset = k.asset(static_cast<int>(i));
            ASSERT_NE(asset, nullptr);
            const float value = k.value(asset);
            EXPECT_FLOAT_EQ(value, list[i]["property"]["value"].get<float>());
            EXPECT_GT(value, previousValue) << "entry " << i;
            EXPECT_GT(list[i]["price"].get<int>(), previousPrice) << "entry " << i;
            previousValue = value;
            previousPrice = list[i]["price"].get<int>();
        }
        // After the loop this holds the value of the last entry, which is also the highest because
        // the list rises.
        EXPECT_GE(previousValue, k.last);
    }
    // The first scope and bullet change nothing in play: no zoom, the full wind.
    EXPECT_FLOAT_EQ(data["redDots"][0]["property"]["value"].get<float>(), 0);
    // Together with the rising order this makes the first entry the neutral one and each later
    // entry an improvement on it.
    EXPECT_FLOAT_EQ(data["bullets"][0]["property"]["value"].get<float>(), 0);
}

TEST(ArsenalCatalog, AssetObjectsAreAddedOnceAndReadAsInactiveTemplates) {
    const ArsenalCatalog catalog = LoadShipped();
    ShippedEngine shipped;
    AssetLibrary& assets = shipped.engine.assets();
    const struct {
        const char* kind;
        std::function<GameObject*(int)> asset;
        int count;
    } kinds[] = {{"gun", [&](int i) { return catalog.GunAsset(i); }, static_cast<int>(catalog.guns().size())},
                 {"red dot", [&](int i) { return catalog.RedDotAsset(i); }, static_cast<int>(catalog.redDots().size())},
                 {"bullet", [&](int i) { return catalog.BulletAsset(i); }, static_cast<int>(catalog.bullets().size())}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        GameObject* first = k.asset(0);
        ASSERT_NE(first, nullptr);
        // A second request returns the same pointer, so callers may compare assets by identity.
        EXPECT_EQ(k.asset(0), first) << "added once";
        EXPECT_TRUE(assets.IsAsset(first));
        EXPECT_FALSE(first->activeInHierarchy()) << "templates get no callbacks";
        // Proves that the index is used and one template isn't handed out for all entries. It
        // relies on a list having more than one entry.
        EXPECT_NE(k.asset(k.count - 1), first);
        // Just below and just past the range both give null, so a caller with a stale index gets
        // no item instead of a neighbour's.
        EXPECT_EQ(k.asset(-1), nullptr);
        EXPECT_EQ(k.asset(k.count), nullptr);
        // A copy is a live object of its own, with the same item on it.
        GameObject* copy = assets.Instantiate(first);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, first);
        // The template is inactive while its copy is active, so the inactive state must not be
        // carried over to the copy.
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_FALSE(assets.IsAsset(copy));
        EXPECT_EQ(copy->name(), first->name());
        // Looks for the shared base type, so one check covers guns, scopes and bullets.
        EXPECT_NE(copy->GetComponent<ShootingItem>(), nullptr);
    }
    for (std::size_t i = 0; i < catalog.bullets().size(); ++i)
        EXPECT_EQ(catalog.BulletAsset(catalog.bullets()[i].name), catalog.BulletAsset(static_cast<int>(i)));
    // An unknown name gives null, as an index out of range does.
    EXPECT_EQ(catalog.BulletAsset("Bullet_Nowhere"), nullptr);
    // A gun brings its bullet item along: the library then holds it once, by identity.
    GameObject* gun = catalog.GunAsset(0);
    // The first gun was built at the start of the loop above, before any bullet was asked for
    // directly, so its bullet entered the library by way of the gun. The lookup by name has to
    // find that same object and not add a second one.
    EXPECT_EQ(gun->GetComponent<ShootingGun>()->bullet.get(), catalog.BulletAsset(catalog.guns()[0].bullet));
}

TEST(ArsenalCatalog, ABrokenDocumentIsRefusedByFileAndFieldAndTheLastGoodListsStay) {
    // Each case makes one edit and gives the place the message must name. For a repeated name that
    // is the entry read later: giving redDots[1] the name of guns[0] is reported at guns[0], so
    // scopes are checked before guns. A first entry with unlock set to false is reported at the
    // field, while one without the field is reported at the entry.
    const struct {
        const char* what;
        std::function<void(Json&)> damage;
        const char* expected;  // the start of the message
    } cases[] = {
        {"another version", [](Json& d) { d["version"] = 2; }, "arsenal.json: version: "},
        {"no guns", [](Json& d) { d["guns"] = Json::array(); }, "arsenal.json: guns: "},
        {"no bullets list", [](Json& d) { d.erase("bullets"); }, "arsenal.json: bullets: "},
        {"a negative price", [](Json& d) { d["guns"][1]["price"] = -1; }, "arsenal.json: guns[1].price: "},
        {"a zoom over 100 %", [](Json& d) { d["redDots"][2]["property"]["value"] = 101; },
         "arsenal.json: redDots[2].property.value: "},
        {"a negative wind resistance", [](Json& d) { d["bullets"][1]["property"]["value"] = -5; },
         "arsenal.json: bullets[1].property.value: "},
        {"a locked first bullet", [](Json& d) { d["bullets"][0]["unlock"] = false; }, "arsenal.json: bullets[0].unlock: "},
        {"a first scope without unlock", [](Json& d) { d["redDots"][0].erase("unlock"); }, "arsenal.json: redDots[0]: "},
        {"a name used twice across kinds", [](Json& d) { d["redDots"][1]["name"] = d["guns"][0]["name"]; },
         "arsenal.json: guns[0].name: "},
        {"a name used twice in a kind", [](Json& d) { d["bullets"][2]["name"] = d["bullets"][1]["name"]; },
         "arsenal.json: bullets[2].name: "},
        {"a name with a space", [](Json& d) { d["guns"][2]["name"] = "Gun Marksman"; }, "arsenal.json: guns[2].name: "},
        {"an unknown model", [](Json& d) { d["guns"][2]["model"] = "blunderbuss"; }, "arsenal.json: guns[2].model: "},
        {"a scope's model on a gun", [](Json& d) { d["guns"][0]["model"] = "tactical"; }, "arsenal.json: guns[0].model: "},
        {"a gun naming no bullet", [](Json& d) { d["guns"][1]["bullet"] = "Bullet_Nowhere"; }, "arsenal.json: guns[1].bullet: "},
        {"an icon that is not a name", [](Json& d) { d["bullets"][1]["icon"] = 5; }, "arsenal.json: bullets[1].icon: "},
        {"an empty icon", [](Json& d) { d["redDots"][1]["icon"] = ""; }, "arsenal.json: redDots[1].icon: "},
        {"a misspelt field", [](Json& d) { d["guns"][0]["prise"] = 10; }, "arsenal.json: guns[0].prise: "},
        {"a gun's field on a bullet", [](Json& d) { d["bullets"][0]["bullet"] = "Bullet_Standard"; },
         "arsenal.json: bullets[0].bullet: "},
        {"no property", [](Json& d) { d["guns"][1].erase("property"); }, "arsenal.json: guns[1].property: "},
        {"a property without a name", [](Json& d) { d["redDots"][0]["property"].erase("name"); },
         "arsenal.json: redDots[0].property.name: "},
    };
    const std::string shipped = Shipped().dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArsenalCatalog catalog;
        // The good document goes in first so that there is something to keep. Parse returns no
        // error on success, and the lists are then filled.
        ASSERT_FALSE(catalog.Parse(shipped, "arsenal.json"));
        // Taken as a copy, because a reference would change along with the catalog and the
        // comparison below would prove nothing.
        const std::vector<ArsenalEntry> guns = catalog.guns();
        // Parsed again for each case, so one edit can't leak into the next.
        Json document = Json::parse(shipped);
        c.damage(document);
        const auto error = catalog.Parse(document.dump(), "arsenal.json");
        ASSERT_TRUE(error);
        // Searching backwards from position 0 can match just at the start, which makes this a test
        // for a prefix. The wording after the place is left free.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
        ASSERT_EQ(catalog.guns().size(), guns.size()) << "what was loaded stays";
        EXPECT_EQ(catalog.guns().front().name, guns.front().name);
        // Bullets are checked as well as guns, so a refused document must not clear one list while
        // keeping another.
        EXPECT_FALSE(catalog.bullets().empty());
    }

    ArsenalCatalog catalog;
    // The text breaks off inside the list. The syntax error must come back as a message that
    // starts with the file name, not as an exception.
    const auto notJson = catalog.Parse("{\"guns\": [", "arsenal.json");
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->rfind("arsenal.json: ", 0), 0u) << *notJson;
    const auto missing = catalog.Load(kResources / "Data" / "no-such-arsenal.json");
    ASSERT_TRUE(missing);
    // The message uses the bare file name without its folders, in the same form that Parse is
    // given above.
    EXPECT_EQ(missing->rfind("no-such-arsenal.json: ", 0), 0u) << *missing;
}

}  // namespace
