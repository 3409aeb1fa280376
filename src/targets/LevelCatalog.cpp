/*
 * Turns the level document into GameLevel objects, or stops at the first bad field. Read goes
 * through the chapters first, queues their premises, links these once all chapter levels exist,
 * and then reads the two battle lists. ReadLevel builds an entry of any list, and the LevelList
 * passed along decides which fields are mandatory and which modes and arrangements are allowed.
 * Checks report through Fail, and the code after them counts on it not returning. Load and Parse
 * replace the held contents only after Read has returned, so a refused document leaves the earlier
 * levels in place.
 */
#include "targets/LevelCatalog.h"

#include <algorithm>
#include <array>

#include "platform/core/DataFile.h"

namespace vantor {

namespace {

// Which list of the document a level sits in, and so which modes it may have.
enum class LevelList { Chapter, Battle, OnlineBattle };

struct ModeName {
    std::string_view text;
    ShootingGameMode mode;
};
// Matched by exact text, so "bullet" in lower case is refused. A mode added here also needs a
// place in ReadMode's switch and in its message.
constexpr std::array<ModeName, 4> kModes{{
    {"Bullet", ShootingGameMode::Bullet},
    {"TimeGame", ShootingGameMode::TimeGame},
    {"Battle", ShootingGameMode::Battle},
    {"OnlineBattle", ShootingGameMode::OnlineBattle},
}};

// Checks in two steps: the text must be a known mode, then that mode must suit the list the entry
// sits in. A "Battle" entry inside a chapter passes the first step and fails the second.
ShootingGameMode ReadMode(const DataField& field, LevelList list) {
    const std::string text = field.String();
    auto found = std::find_if(kModes.begin(), kModes.end(), [&](const ModeName& m) { return m.text == text; });
    // Fail has to leave the function here, because found is dereferenced below and would be the
    // end iterator.
    if (found == kModes.end()) field.Fail("must be Bullet, TimeGame, Battle or OnlineBattle, not \"" + text + "\"");
    switch (list) {
        case LevelList::Chapter:
            if (!IsSinglePlayer(found->mode)) field.Fail("a chapter holds Bullet and TimeGame levels only");
            break;
        case LevelList::Battle:
            if (found->mode != ShootingGameMode::Battle) field.Fail("every level of \"battle\" must be Battle");
            break;
        case LevelList::OnlineBattle:
            if (found->mode != ShootingGameMode::OnlineBattle)
                field.Fail("every level of \"onlineBattle\" must be OnlineBattle");
            break;
    }
    return found->mode;
}

std::array<int, 3> ReadStarScores(const DataField& field) {
    // The size is checked first because the loop below reads exactly three entries.
    if (field.Size() != 3) field.Fail("must hold three scores: for 1, 2 and 3 stars");
    std::array<int, 3> scores{};
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const DataField entry = field.At(i);
        scores[i] = entry.Int();
        if (scores[i] <= 0) entry.Fail("must be above 0");
        // Equal neighbours are refused too: 10, 20, 20 fails at the third entry, and the error
        // points at that entry rather than at the whole list.
        if (i > 0 && scores[i] <= scores[i - 1]) entry.Fail("must be greater than the entry before it");
    }
    return scores;
}

// A whole number that must be there and above 0 for this kind of level, else may be left out.
int ReadLimit(const DataField& entry, std::string_view key, bool required, int fallback, std::string_view why) {
    // An optional limit may be 0 but not negative. A Bullet level that leaves out timeLimit gets
    // the fallback of 60, and a TimeGame level that leaves out bulletLimit gets 0.
    if (!required) {
        const int value = entry.Int(key, fallback);
        if (value < 0) entry[key].Fail("must not be below 0");
        return value;
    }
    const DataField field = entry[key];
    const int value = field.Int();
    if (value <= 0) field.Fail(why);
    return value;
}

// A bound that is left out keeps the value the new GameLevel came with, so the comparison below
// can also fail when the entry gives only one bound. The bounds are checked even when haveWind is
// false.
void ReadWind(const DataField& entry, GameLevel& level) {
    level.m_haveWind = entry.Bool("haveWind", false);
    if (auto min = entry.Optional("minWindIntensity")) level.m_minWindIntensity = min->Float(0, 100);
    if (auto max = entry.Optional("maxWindIntensity")) level.m_maxWindIntensity = max->Float(0, 100);
    if (level.m_minWindIntensity > level.m_maxWindIntensity) {
        // Blames the upper bound if the entry has one, else the lower, so that the message points
        // at a field the designer wrote.
        const DataField culprit = entry.Has("maxWindIntensity") ? entry["maxWindIntensity"] : entry["minWindIntensity"];
        culprit.Fail("the wind's lower bound is above its upper bound");
    }
}

void ReadArrangement(const DataField& field, LevelList list, const ArrangementLookup& arrangements, GameLevel& level) {
    const std::string name = field.Name();
    // An empty lookup function is tested before the call, since calling it would throw
    // std::bad_function_call. Without a lookup, each name counts as unknown.
    const Arrangement* arrangement = arrangements ? arrangements(name) : nullptr;
    if (!arrangement) field.Fail("no arrangement is called '" + name + "'");
    if (list != LevelList::Chapter) {
        // Both devices of a battle must build the same still bottles under the same names.
        if (arrangement->type != ShootingTargetSetting::TargetSettingType::Standard)
            field.Fail("a battle level cannot use the spawning arrangement '" + name + "'");
        if (!arrangement->bottlesOnly)
            field.Fail("a battle level needs an arrangement of bottles only; '" + name + "' holds other targets");
        if (arrangement->hasMotion)
            field.Fail("a battle level needs bottles that stand still; '" + name + "' moves some");
    }
    level.m_targetSetting = arrangement->prefab;
}

// A premise waiting to be linked. It may name a level further down the document, so it can't be
// looked up while the chapters are still being read; the field is kept so that a later error still
// points at its place in the data.
struct PendingPremise {
    std::shared_ptr<GameLevel> level;
    std::string key;
    DataField field;
};

// One level entry; `levelID` is the number the entry must carry.
std::shared_ptr<GameLevel> ReadLevel(const DataField& entry, LevelList list, int levelID,
                                     const ArrangementLookup& arrangements) {
    auto level = std::make_shared<GameLevel>();
    const DataField idField = entry["levelID"];
    level->m_levelID = idField.Int();
    // The number is implied by the entry's position but must be written out as well, so an entry
    // inserted or removed in the middle shows up as an error instead of silently renumbering the
    // levels after it.
    if (level->m_levelID != levelID)
        idField.Fail("must be " + std::to_string(levelID) + ": level numbers run on without gaps");
    level->m_levelName = entry["name"].Name();
    // Must come before the limits below, which look at m_gameMode to decide whether they are
    // mandatory.
    level->m_gameMode = ReadMode(entry["mode"], list);
    level->m_isUnlock = entry.Bool("isUnlock", false);

    // Chapter levels must have star scores. Battle levels may leave them out, but if present they
    // obey the same rules.
    if (list == LevelList::Chapter)
        level->starScores = ReadStarScores(entry["starScores"]);
    else if (auto stars = entry.Optional("starScores"))
        level->starScores = ReadStarScores(*stars);

    level->m_bulletLimit = ReadLimit(entry, "bulletLimit", level->m_gameMode == ShootingGameMode::Bullet, 0,
                                     "a Bullet level needs at least one bullet");
    level->m_timeLimit = ReadLimit(entry, "timeLimit", level->m_gameMode == ShootingGameMode::TimeGame, 60,
                                   "a TimeGame level needs some time");
    if (auto distance = entry.Optional("targetDistance")) level->m_targetDistance = distance->Int(1, 1000);
    ReadArrangement(entry["arrangement"], list, arrangements, *level);
    ReadWind(entry, *level);
    level->m_sceneName = entry.String("sceneName", "");
    return level;
}

// Callers pass the one list shared by chapters and battles, so a battle level can't reuse a
// chapter level's key either. On success the new pair is the last element, which Read relies on
// right after the call.
void AddKey(const DataField& entry, const std::shared_ptr<GameLevel>& level,
            std::vector<std::pair<std::string, std::shared_ptr<GameLevel>>>& keys) {
    const DataField field = entry["key"];
    std::string key = field.Name();
    for (const auto& [earlier, _] : keys)
        if (earlier == key) field.Fail("another level already has the key '" + key + "'");
    keys.emplace_back(std::move(key), level);
}

std::shared_ptr<GameLevel> FindKey(const std::vector<std::pair<std::string, std::shared_ptr<GameLevel>>>& keys,
                                   std::string_view key) {
    for (const auto& [name, level] : keys)
        if (name == key) return level;
    return nullptr;
}

// Works in two passes: the first links every premise, the second looks for loops. They can't be
// merged, because a walk is complete only once all links are set.
void ResolvePremises(const std::vector<PendingPremise>& pending,
                     const std::vector<std::pair<std::string, std::shared_ptr<GameLevel>>>& chapterKeys) {
    for (const PendingPremise& p : pending) {
        const std::string target = p.field.Name();
        std::shared_ptr<GameLevel> premise = FindKey(chapterKeys, target);
        if (!premise) p.field.Fail("no single-player level has the key '" + target + "'");
        // Catches the shortest loop early, with a clearer message than the walk below would give.
        if (premise == p.level) p.field.Fail("a level cannot be its own premise");
        p.level->m_unlockPremise = premise;
    }
    // Every level has at most one premise, so a loop shows as a walk that meets itself.
    auto keyOf = [&](const GameLevel* level) {
        for (const auto& [name, l] : chapterKeys)
            if (l.get() == level) return name;
        return std::string("?");
    };
    for (const PendingPremise& p : pending) {
        // The walk starts at the level itself and follows premises until one is missing or a level
        // repeats. If a waits for b and b waits for a, it holds a, b, a and reports "a -> b -> a".
        // A loop further along the chain, without the starting level, is found as well.
        std::vector<const GameLevel*> walk{p.level.get()};
        for (auto next = p.level->unlockPremise(); next; next = next->unlockPremise()) {
            const bool closes = std::find(walk.begin(), walk.end(), next.get()) != walk.end();
            // Added even when it closes the loop, so the reported path ends on the repeated level.
            // Only Fail ends a looping walk.
            walk.push_back(next.get());
            if (!closes) continue;
            std::string path;
            for (const GameLevel* step : walk) path += (path.empty() ? "" : " -> ") + keyOf(step);
            p.field.Fail("unlock premises loop: " + path);
        }
    }
}

}  // namespace

LevelCatalog::Contents LevelCatalog::Read(const DataField& root, const ArrangementLookup& arrangements) {
    root["version"].Int(1, 1);
    Contents contents;
    // The manager sits on the heap, so the pointers that levels keep to it stay valid when
    // contents is moved out of here and into contents_.
    contents.manager = std::make_unique<GameLevelManager>();
    if (auto names = root.Optional("aiNames"))
        for (std::size_t i = 0; i < names->Size(); ++i) contents.manager->aiNames.push_back(names->At(i).Name());

    std::vector<std::pair<std::string, std::shared_ptr<GameLevel>>> chapterKeys;
    std::vector<PendingPremise> premises;
    const DataField groups = root["groups"];
    if (groups.Size() == 0) groups.Fail("must hold at least one chapter");
    // Counts on across chapters, unlike m_levelInGroupID, which restarts in each. With three
    // levels in the first chapter, the second chapter's first level has levelID 3 and place 0.
    int levelID = 0;
    for (std::size_t g = 0; g < groups.Size(); ++g) {
        const DataField groupEntry = groups.At(g);
        GameLevelGroup* group = contents.manager->AddGroup();
        group->name = groupEntry.String("name", "");
        group->m_sceneName = groupEntry["sceneName"].Name();
        group->m_isInGame = groupEntry.Bool("isInGame", true);
        const DataField levels = groupEntry["levels"];
        if (levels.Size() == 0) levels.Fail("must hold at least one level");
        for (std::size_t i = 0; i < levels.Size(); ++i) {
            const DataField entry = levels.At(i);
            std::shared_ptr<GameLevel> level = ReadLevel(entry, LevelList::Chapter, levelID++, arrangements);
            level->m_levelManager = contents.manager.get();
            level->m_myGroupID = static_cast<int>(g);
            level->m_levelInGroupID = static_cast<int>(i);
            AddKey(entry, level, contents.keys);
            // Holds chapter levels only, so a premise that names a battle level is refused as
            // unknown.
            chapterKeys.push_back(contents.keys.back());
            if (auto premise = entry.Optional("premise"))
                premises.push_back({level, contents.keys.back().first, *premise});
            group->AddLevel(level);
        }
    }

    // The very first level is where a fresh install starts: it must be open on its own.
    const DataField first = groups.At(0)["levels"].At(0);
    if (first.Has("premise")) first["premise"].Fail("the first level must not wait for another level");
    // A missing isUnlock counts as false and fails here too, so the message spells out the path
    // itself.
    if (!first.Bool("isUnlock", false))
        throw DataError(first.file() + ": " + first.path() +
                        ".isUnlock: the first level must be unlocked from the start");

    ResolvePremises(premises, chapterKeys);

    const std::pair<std::string_view, LevelList> battleLists[] = {{"battle", LevelList::Battle},
                                                                  {"onlineBattle", LevelList::OnlineBattle}};
    // Both lists must be present and filled. Numbering restarts at 0 in each, and these levels are
    // given no manager, group or premise.
    for (const auto& [key, list] : battleLists) {
        const DataField levels = root[key];
        if (levels.Size() == 0) levels.Fail("must hold at least one level for the battle lobby to pick from");
        auto& out = list == LevelList::Battle ? contents.battleLevels : contents.onlineBattleLevels;
        for (std::size_t i = 0; i < levels.Size(); ++i) {
            const DataField entry = levels.At(i);
            if (entry.Has("premise")) entry["premise"].Fail("a battle level has no unlock premise");
            std::shared_ptr<GameLevel> level = ReadLevel(entry, list, static_cast<int>(i), arrangements);
            AddKey(entry, level, contents.keys);
            // The move comes last because AddKey still needs the pointer; the key list keeps its
            // own share of the level.
            out.push_back(std::move(level));
        }
    }
    return contents;
}

std::optional<std::string> LevelCatalog::Load(const std::filesystem::path& file, const ArrangementLookup& arrangements) {
    // If Read throws, the assignment doesn't happen and contents_ stays as it was.
    return ReadDataDocument(file, [&](const DataField& root) { contents_ = Read(root, arrangements); });
}

std::optional<std::string> LevelCatalog::Parse(std::string_view text, const std::string& displayName,
                                     const ArrangementLookup& arrangements) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { contents_ = Read(root, arrangements); });
}

// Searches one by one through the keys of all lists; keys are unique, so the first match is the
// only one.
std::shared_ptr<GameLevel> LevelCatalog::FindLevel(std::string_view key) const { return FindKey(contents_.keys, key); }

}  // namespace vantor
