#pragma once
// The battle ladder as the designers write it in Data/stages.json: tiers in order, each with
// its stages, each stage with the wins it takes and its picture.
//
//   {"version": 1, "tiers": [{"name": "Rookie", "stages": [
//       {"stageID": 0, "id": 0, "starCount": 3, "icon": "UI/Stage/stage_01"}]}]}
//
// stageID runs 0, 1, 2 ... over the whole ladder and id 0, 1, ... inside each tier, so a
// copied entry shows at once. Every stage takes at least one win except the very last,
// whose 0 makes it open-ended (a 0 anywhere else would make a stage nobody can reach).
// Nothing stores a stage, so the ladder may be reordered; the win count decides the stage.
// Failures are values: the first problem as "stages.json: <field>: <what is wrong>".
// Pictures are not loaded here (the lobby loads them). Thread: main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "targets/BattleStage.h"

namespace vantor {

class StageCatalog {
public:
    static constexpr std::string_view kFileName = "stages.json";

    std::optional<std::string> Load(const std::filesystem::path& file);
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName);

    const std::vector<BattleStage>& tiers() const { return tiers_; }

private:
    std::vector<BattleStage> tiers_;
};

}  // namespace vantor
