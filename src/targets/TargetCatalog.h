#pragma once
// The target templates the designers describe in Data/targets.json: round targets (rings,
// colours, values, labels, board and stand) and bottles (shape, colour, fixed score), with
// the bullet hole and the hit effects they leave. Load checks every field and gives each
// template as a Prefab by name; building a copy makes exactly what the data says.
//
// A document that breaks a rule is refused as a whole with one message that names the file
// and the field ("targets.json: targets[2].rings[0].ring: must be from 1 to 32, not 0");
// nothing throws out of the loader. Templates look their art and sounds up in the current
// engine's resources when they are built, not when the catalog is loaded.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "targets/TargetTemplate.h"

namespace vantor {

class DataField;
struct TargetCatalogLoad;

class TargetCatalog {
public:
    static constexpr const char* kFileName = "targets.json";
    // The tag that marks a template as a bottle (battles are fought over bottles).
    static constexpr const char* kBottleTag = "bottle";

    // Reads `dataDir`/targets.json.
    static TargetCatalogLoad Load(const std::filesystem::path& dataDir);
    // Reads a document given as text; errors call it `displayName`.
    static TargetCatalogLoad Parse(std::string_view text, std::string displayName = kFileName);

    // The template named `name`, or nullptr. Pointers stay valid as long as this catalog.
    const Prefab* Find(std::string_view name) const;
    // Its checked description, or nullptr.
    const TargetTemplate* Template(std::string_view name) const;
    bool IsBottle(std::string_view name) const;
    // Every template's name, in the order of the file.
    const std::vector<std::string>& names() const { return names_; }

    const Prefab& bulletHole() const { return bulletHole_; }
    const std::vector<HitEffectTemplate>& hitEffects() const { return hitEffects_; }

private:
    struct Entry {
        std::shared_ptr<const TargetTemplate> data;
        Prefab prefab;
    };
    const Entry* EntryOf(std::string_view name) const;
    // Throws DataError at the first broken rule; Parse turns that into the message.
    static TargetCatalog Read(const DataField& root);

    std::vector<Entry> entries_;
    std::vector<std::string> names_;
    std::vector<HitEffectTemplate> hitEffects_;
    Prefab bulletHole_;
};

// The result of a load: a catalog, or the message that says why there is none.
struct TargetCatalogLoad {
    std::optional<TargetCatalog> catalog;
    std::string error;
    explicit operator bool() const { return catalog.has_value(); }
};

}  // namespace vantor
