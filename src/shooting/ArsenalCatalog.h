#pragma once
// The arsenal as the designers list it in Data/arsenal.json: guns, red-dot scopes and
// bullets, each with its unique object name (the purchase key), model, price, unlock flag
// and property value. Lists only ever grow at their ends, because a player's choice is
// stored as an index; entry 0 of each kind is unlocked. Load checks every field and adds each
// item to the engine's asset library as an asset object (an inactive template whose
// components can be read), built from ShooterModels.
//
//   {"version": 1,
//    "guns": [{"name": "Gun_Ranger", "model": "ranger", "price": 0, "unlock": true,
//              "icon": "UI/Gun/gun_01", "bullet": "Bullet_Standard",
//              "fireSound": "Sound/shot", "loadSound": "Sound/reload",
//              "property": {"value": 40, "name": "Power", "description": "...",
//                           "icon": "...", "valueIcon": "..."}}],
//    "redDots": [{... "model": "reddot" ...}],
//    "bullets": [{... "model": "standard", "flySound": "Sound/bullet_fly",
//                 "hitSound": "Sound/target_hit" ...}]}
//
// Names are letters, digits and '_' (they end up in preference keys), unique across the
// three lists; models are ShooterModels names of the entry's kind; prices are 0 or more;
// property values are percentages (0..100); icons and sounds are resource paths, looked up
// when an item is built (a missing one leaves that icon or sound empty, with a log line).
// Failures are values: "arsenal.json: guns[1].price: must be ..."; what was loaded stays.
// Thread: main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"

namespace vantor {

class GameObject;

struct ArsenalEntry {
    std::string name;   // the object name, unique across the arsenal
    std::string model;  // a ShooterModels name
    int price = 0;
    bool unlock = false;
    std::string icon;       // sprite resource
    std::string bullet;     // guns: the bullet item they fire by default
    std::string fireSound, loadSound;  // guns: the shot, and the bolt worked as it is raised
    std::string flySound, hitSound;    // bullets: the whoosh of the flight, the impact
    float propertyValue = 0;
    std::string propertyName, propertyDescription, propertyIcon, propertyValueIcon;
    Prefab prefab;  // builds the item object with its component and model
};

class ArsenalCatalog {
public:
    static constexpr std::string_view kFileName = "arsenal.json";

    std::optional<std::string> Load(const std::filesystem::path& file);
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName);

    const std::vector<ArsenalEntry>& guns() const { return guns_; }
    const std::vector<ArsenalEntry>& redDots() const { return redDots_; }
    const std::vector<ArsenalEntry>& bullets() const { return bullets_; }

    // The asset object of entry `index` of a kind in the current engine's asset library
    // (added on first use); nullptr outside the list.
    GameObject* GunAsset(int index) const;
    GameObject* RedDotAsset(int index) const;
    GameObject* BulletAsset(int index) const;
    // The bullet asset named `name`, or nullptr.
    GameObject* BulletAsset(std::string_view name) const;

private:
    std::vector<ArsenalEntry> guns_, redDots_, bullets_;
};

}  // namespace vantor
