/*
 * Loads the game's data files into one object and publishes it only after the last check has
 * passed. The order follows the references: arrangements look targets up by name, and levels look
 * arrangements up. A failing step returns its message at once and the half-built object is
 * dropped, so current() keeps its previous value.
 */
#include "content/GameContent.h"

#include "common/OnlineLevels.h"

namespace vantor {

namespace {

std::unique_ptr<GameContent>& Current() {
    static std::unique_ptr<GameContent> content;
    return content;
}

}  // namespace

std::optional<std::string> GameContent::Load(const std::filesystem::path& dataDir) {
    std::unique_ptr<GameContent> content(new GameContent());

    TargetCatalogLoad targets = TargetCatalog::Load(dataDir);
    if (!targets) return targets.error;
    content->targets_ = std::move(targets.catalog);
    // Refers to the catalogue inside content, not to the load result, because arrangements keep
    // pointers into it. Moving the unique_ptr at the end does not move the catalogue.
    const TargetCatalog& catalog = *content->targets_;

    const TargetTemplateLookup templates = [&catalog](std::string_view name) {
        return TargetTemplateRef{catalog.Find(name), catalog.IsBottle(name)};
    };
    if (auto error = content->arrangements_.Load(dataDir / ArrangementCatalog::kFileName, templates)) return error;

    const ArrangementCatalog& arrangements = content->arrangements_;
    const ArrangementLookup lookup = [&arrangements](std::string_view name) { return arrangements.Find(name); };
    if (auto error = content->levels_.Load(dataDir / LevelCatalog::kFileName, lookup)) return error;
    if (auto error = content->arsenal_.Load(dataDir / ArsenalCatalog::kFileName)) return error;
    if (auto error = AvatarManager::Load(dataDir / AvatarManager::kFileName, content->avatars_)) return error;
    if (auto error = content->ranges_.Load(dataDir / RangeCatalog::kFileName)) return error;
    if (auto error = FortuneWheelPrizes::Load(dataDir / FortuneWheelPrizes::kFileName, content->wheel_)) return error;
    if (auto error = content->stages_.Load(dataDir / StageCatalog::kFileName)) return error;
    if (auto error = content->store_.Load(dataDir / StoreCatalog::kFileName)) return error;
    if (auto error = AchievementManager::Load(dataDir / AchievementManager::kFileName, content->achievements_))
        return error;
    auto online = common::OnlineLevels::Load(dataDir / std::string(common::OnlineLevels::kFileName));
    if (!online) return online.error().message;
    content->onlineLevelCount_ = static_cast<int>(online->levels().size());
    // Compares the lengths only: 20 levels in one file against 19 in the other stops the load
    // here.
    if (content->onlineLevelCount_ != static_cast<int>(content->levels_.onlineBattleLevels().size()))
        return std::string(common::OnlineLevels::kFileName) + ": not the online battle levels of levels.json";

    // Destroys the content published earlier, so references into it must not be kept across a
    // second successful Load.
    Current() = std::move(content);
    return std::nullopt;
}

const GameContent* GameContent::current() { return Current().get(); }

void GameContent::Unload() { Current().reset(); }

}  // namespace vantor
