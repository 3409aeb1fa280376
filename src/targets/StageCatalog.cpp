/*
 * Reads the stage ladder into tiers and refuses it at the first broken rule. Load takes a file and
 * Parse takes text; both hand the root field to Read, which checks and builds in one pass, and
 * both return the error message or nothing.
 */
#include "targets/StageCatalog.h"

#include "platform/core/DataFile.h"

namespace vantor {

namespace {

std::vector<BattleStage> Read(const DataField& root) {
    root.OnlyFields({"version", "tiers"}, "the stage ladder");
    root["version"].Int(1, 1);
    const DataField tiers = root["tiers"];
    if (tiers.Size() == 0) tiers.Fail("must hold at least one tier");
    std::vector<BattleStage> out;
    int stageID = 0;
    for (std::size_t t = 0; t < tiers.Size(); ++t) {
        const DataField tierEntry = tiers.At(t);
        tierEntry.OnlyFields({"name", "stages"}, "a tier");
        BattleStage tier;
        tier.m_name.languages.emplace_back(SystemLanguage::English, tierEntry["name"].Name(), 0);
        const DataField stages = tierEntry["stages"];
        if (stages.Size() == 0) stages.Fail("must hold at least one stage");
        for (std::size_t s = 0; s < stages.Size(); ++s) {
            const DataField entry = stages.At(s);
            entry.OnlyFields({"stageID", "id", "starCount", "icon"}, "a stage");
            const bool last = t + 1 == tiers.Size() && s + 1 == stages.Size();
            const int id = static_cast<int>(s);
            // The data must state the numbers counted here: after a first tier of three stages,
            // the second tier opens with stageID 3 and id 0.
            if (entry["stageID"].Int() != stageID) entry["stageID"].Fail("must be " + std::to_string(stageID));
            if (entry["id"].Int() != id) entry["id"].Fail("must be " + std::to_string(id));
            // Only the very last stage may be open-ended.
            const int stars = entry["starCount"].Int(last ? 0 : 1, 1000);
            tier.m_stages.emplace_back(stageID, id, stars, entry["icon"].Name());
            ++stageID;
        }
        out.push_back(std::move(tier));
    }
    return out;
}

}  // namespace

std::optional<std::string> StageCatalog::Load(const std::filesystem::path& file) {
    // Read builds a separate list, and a broken rule throws out of it before the assignment, so a
    // refused file leaves the earlier ladder in place.
    return ReadDataDocument(file, [&](const DataField& root) { tiers_ = Read(root); });
}

std::optional<std::string> StageCatalog::Parse(std::string_view text, const std::string& displayName) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { tiers_ = Read(root); });
}

}  // namespace vantor
