/*
 * Reads the level list from JSON into plain structs and checks it on the way, so a caller gets
 * either a complete list or an error naming the offending entry. Both loaders end in Parse, which
 * stops at the first fault. Since levelID must equal the position in the list, Find can look a
 * level up by plain index.
 */
#include "common/OnlineLevels.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vantor::common {
namespace {

Error Bad(const std::string& what) { return Error{ErrorKind::Invalid, std::string(OnlineLevels::kFileName) + ": " + what}; }

}  // namespace

int OnlineLevel::BottleIndex(std::string_view name) const {
    for (std::size_t i = 0; i < bottles.size(); ++i)
        if (bottles[i] == name) return static_cast<int>(i);
    return -1;
}

Result<OnlineLevels> OnlineLevels::Parse(std::string_view text) {
    // With exceptions off, broken JSON yields a discarded value, which is not an object and so
    // fails the next check.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) return Bad("not a JSON object");
    if (!root.contains("version") || root["version"] != 1) return Bad("version: only 1 is known");
    if (!root.contains("levels") || !root["levels"].is_array() || root["levels"].empty())
        return Bad("levels: a non-empty list is needed");
    OnlineLevels result;
    for (std::size_t i = 0; i < root["levels"].size(); ++i) {
        const nlohmann::json& item = root["levels"][i];
        std::string where = "levels[" + std::to_string(i) + "]";
        if (!item.is_object()) return Bad(where + ": not an object");
        // The integer check matters because nlohmann::json compares numbers by value: 1.0 would
        // otherwise pass as 1.
        if (!item.contains("levelID") || !item["levelID"].is_number_integer() || item["levelID"] != i)
            return Bad(where + ".levelID: must be " + std::to_string(i));
        OnlineLevel level;
        // key and sceneName are optional: if missing or not a text, they stay empty without an
        // error.
        if (item.contains("key") && item["key"].is_string()) level.key = item["key"];
        if (item.contains("sceneName") && item["sceneName"].is_string()) level.sceneName = item["sceneName"];
        if (!item.contains("bottles") || !item["bottles"].is_array() || item["bottles"].empty())
            return Bad(where + ".bottles: a non-empty list is needed");
        // Fresh for each level, so two levels may use the same bottle name.
        std::set<std::string> seen;
        for (const nlohmann::json& bottle : item["bottles"]) {
            if (!bottle.is_string()) return Bad(where + ".bottles: names are texts");
            std::string name = bottle;
            // The limit counts bytes, not characters: 64 passes, 65 does not.
            if (name.empty() || name.size() > kMaxBottleNameBytes || name.find_first_of(";, \t\r\n") != std::string::npos)
                return Bad(where + ".bottles: '" + name + "' is empty, too long or holds a separator");
            if (!seen.insert(name).second) return Bad(where + ".bottles: '" + name + "' appears twice");
            // The set keeps its own copy, so the name can be moved out here.
            level.bottles.push_back(std::move(name));
        }
        result.levels_.push_back(std::move(level));
    }
    return result;
}

Result<OnlineLevels> OnlineLevels::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{ErrorKind::NotFound, "cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

Result<OnlineLevels> OnlineLevels::LoadFromAssets(const std::filesystem::path& assetsDir) {
    std::filesystem::path built = assetsDir / "Data" / kFileName;
    std::error_code ec;
    // With the error code overload, a failed lookup does not throw but counts as absent, and the
    // lower-case folder is tried.
    if (std::filesystem::exists(built, ec)) return Load(built);
    return Load(assetsDir / "data" / kFileName);
}

const OnlineLevel* OnlineLevels::Find(long long gamelvl) const {
    // Checked before the cast, which would turn -1 into a huge index. With 3 levels, 0 to 2 are
    // found. The pointer refers into levels_, so it is valid only as long as this object keeps its
    // list.
    if (gamelvl < 0 || gamelvl >= static_cast<long long>(levels_.size())) return nullptr;
    return &levels_[static_cast<std::size_t>(gamelvl)];
}

}  // namespace vantor::common
