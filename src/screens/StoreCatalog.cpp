/*
 * Turns a store document into a list of packs, checking every field on the way. Load and Parse
 * differ only in where the text comes from; both assign packs_ after Read has returned a complete
 * list, so a document that fails leaves the previous packs in place.
 */
#include "screens/StoreCatalog.h"

#include <climits>

#include "platform/core/DataFile.h"

namespace vantor {

namespace {

// A new booster type must be added here too, or its name is refused in the document.
constexpr BoosterType kTypes[] = {BoosterType::ClearWind, BoosterType::MaxZoom, BoosterType::ScoreBouns};

// Collects the known names while searching, so a miss can list them: "Bomb" fails with "there are
// ClearWind, MaxZoom, ScoreBouns". Fail doesn't return, which is why no value follows it.
BoosterType ReadBooster(const DataField& f) {
    const std::string name = f.Name();
    std::string known;
    for (const BoosterType type : kTypes) {
        if (BoosterTypeName(type) == name) return type;
        known += (known.empty() ? "" : ", ") + std::string(BoosterTypeName(type));
    }
    f.Fail("names no booster: \"" + name + "\" (there are " + known + ")");
}

std::vector<StorePack> Read(const DataField& root) {
    root.OnlyFields({"version", "packs"}, "the store");
    const DataField version = root["version"];
    if (version.Int() != 1) version.Fail("must be 1, the only version this game reads");
    const DataField list = root["packs"];
    if (list.Size() == 0) list.Fail("must list at least one pack");
    std::vector<StorePack> packs;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField f = list.At(i);
        f.OnlyFields({"name", "booster", "count", "price", "icon"}, "a pack");
        StorePack p;
        p.name = f["name"].Name();
        p.booster = ReadBooster(f["booster"]);
        p.count = f["count"].Int(1, StoreCatalog::kMaxPackCount);
        p.price = f["price"].Int(1, INT_MAX);
        p.icon = f["icon"].Name();
        packs.push_back(std::move(p));
    }
    return packs;
}

}  // namespace

std::optional<std::string> StoreCatalog::Load(const std::filesystem::path& file) {
    return ReadDataDocument(file, [&](const DataField& root) { packs_ = Read(root); });
}

std::optional<std::string> StoreCatalog::Parse(std::string_view text, const std::string& displayName) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { packs_ = Read(root); });
}

}  // namespace vantor
