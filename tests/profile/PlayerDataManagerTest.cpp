/*
 * Exercises the player profile from creation through loading, property writes, saving and restart.
 * The fixture puts a fresh engine over a recording store, whose list of written keys shows whether
 * a save ran and in what order; SecurePrefs sits between the manager and that store and enciphers
 * the values. Stored or damaged entries are put in place before Init, because Init is what loads
 * them, and TakeWrites empties the list just before a step that is measured. The restart test uses
 * a SQLite file instead, so that the values have to outlive the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProfileTestSupport.h"
#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace vantor;
using vantor::test::RecordingStore;

namespace {

// Every stored key, in the order a save writes them.
const std::vector<std::string> kSaveOrder = {
    "PlayerEnergy",      "PlayerGold",        "PlayerExp",        "PlayerRank",       "PlayerDiamond",
    "PlayerWinCount",    "ProfileID",         "ProfileName",      "Totallvlcomplete", "Totalbattlecomplete",
    "Totalbattleplayed", "Totalhitscomplete", "Totalgoldcomplete", "RankUpRewards"};

// A profile someone has played for a while, stored the way the game stores it.
void StorePlayedProfile() {
    // The values differ from one another, so a load that mixed up two keys would show.
    const std::pair<const char*, int> values[] = {
        {"PlayerEnergy", 11},      {"PlayerGold", 2500},      {"PlayerExp", 40},        {"PlayerRank", 3},
        {"PlayerDiamond", 12},     {"PlayerWinCount", 9},     {"Totallvlcomplete", 6},  {"Totalbattlecomplete", 8},
        {"Totalbattleplayed", 14}, {"Totalhitscomplete", 77}, {"Totalgoldcomplete", 5}, {"ProfileID", 4}};
    for (const auto& [key, value] : values) ASSERT_TRUE(SecurePrefs::SetInt(key, value));
    ASSERT_TRUE(SecurePrefs::SetString("ProfileName", "Sniper"));
}

// A fresh engine on a recording store per case, the obfuscated store initialised as the boot
// does it.
class PlayerDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }

    // Also used by table cases that each need a profile of their own.
    void StartEngine() {
        engine.reset();  // one engine at a time: the old one goes first
        auto recording = std::make_unique<RecordingStore>();
        // The raw pointer is taken before ownership moves through the options into the engine; it
        // stays valid until the next reset.
        store = recording.get();
        Engine::Options options;
        options.seed = 5;
        options.prefs = std::move(recording);
        engine = std::make_unique<Engine>(std::move(options));
        // SecurePrefs works on the current engine's store, so it is set up after the engine.
        // Whatever it writes there is then cleared, which leaves the list to the writes of the
        // test itself.
        SecurePrefs::Init();
        store->writes.clear();
    }

    // Asks inter() on each call instead of keeping a reference, because StartEngine replaces the
    // engine and the next call then has to reach a new manager.
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }

    // Keys written since the last call.
    std::vector<std::string> TakeWrites() { return std::exchange(store->writes, {}); }

    std::unique_ptr<Engine> engine;
    // Borrowed from the engine, which owns it. Reading or writing here bypasses SecurePrefs, so it
    // deals in the stored text.
    RecordingStore* store = nullptr;
};

using IntRead = std::function<int(const PlayerDataManager&)>;

}  // namespace

TEST_F(PlayerDataManagerTest, InterCreatesOnePersistentManagerAndRecreatesItAfterDestruction) {
    PlayerDataManager& first = profile();
    EXPECT_EQ(first.gameObject()->name(), "PlayerDataManger");
    EXPECT_EQ(first.gameObject()->sceneId(), kPersistentSceneId);
    EXPECT_EQ(&profile(), &first);
    EXPECT_FALSE(first.isLoaded()) << "creating the manager loads nothing";
    EXPECT_TRUE(TakeWrites().empty());

    first.Init();
    ASSERT_TRUE(first.isLoaded());
    engine->world().Destroy(first.gameObject());
    // A frame runs so that a destruction put off to the end of the frame is done before inter()
    // looks again.
    engine->Tick(1.0 / 30);
    PlayerDataManager& second = profile();
    EXPECT_FALSE(second.isLoaded()) << "a new manager, not the destroyed one";
    EXPECT_EQ(second.gameObject()->name(), "PlayerDataManger");
}

TEST_F(PlayerDataManagerTest, FreshProfileReadsTheDefaults) {
    profile().Init();
    struct Case {
        const char* name;
        IntRead read;
        int expected;
    };
    // Getters and setters share a name, so a lambda that calls the getter stands in for a member
    // pointer. Gold is the one number here that does not start at 0.
    const Case cases[] = {
        {"gold", [](const auto& p) { return p.gold(); }, 1000},
        {"exp", [](const auto& p) { return p.exp(); }, 0},
        {"Rank", [](const auto& p) { return p.Rank(); }, 0},
        {"winCount", [](const auto& p) { return p.winCount(); }, 0},
        {"preWinCount", [](const auto& p) { return p.preWinCount(); }, 0},
        {"TotalLvlComplete", [](const auto& p) { return p.TotalLvlComplete(); }, 0},
        {"TotalbattleComplete", [](const auto& p) { return p.TotalbattleComplete(); }, 0},
        {"TotalbattlePlayed", [](const auto& p) { return p.TotalbattlePlayed(); }, 0},
        {"TotalhitsComplete", [](const auto& p) { return p.TotalhitsComplete(); }, 0},
        {"TotalgoldComplete", [](const auto& p) { return p.TotalgoldComplete(); }, 0},
        {"TotalsilverComplete", [](const auto& p) { return p.TotalsilverComplete(); }, 0},
        {"TotalbronzeComplete", [](const auto& p) { return p.TotalbronzeComplete(); }, 0},
        {"ProfileId", [](const auto& p) { return p.ProfileId(); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(profile()), c.expected) << c.name;
    EXPECT_EQ(profile().ProfileName(), "UserName");
    EXPECT_TRUE(TakeWrites().empty()) << "loading writes nothing";
}

TEST_F(PlayerDataManagerTest, LoadReadsEveryStoredValueAndSaveWritesThemBackInOrder) {
    StorePlayedProfile();
    profile().Init();
    struct Case {
        const char* name;
        IntRead read;
        int expected;
    };
    // preWinCount has no entry of its own and takes the loaded win count, hence 9 for both. Silver
    // and bronze are left out because they are not stored.
    const Case cases[] = {
        {"gold", [](const auto& p) { return p.gold(); }, 2500},
        {"exp", [](const auto& p) { return p.exp(); }, 40},
        {"Rank", [](const auto& p) { return p.Rank(); }, 3},
        {"winCount", [](const auto& p) { return p.winCount(); }, 9},
        {"preWinCount", [](const auto& p) { return p.preWinCount(); }, 9},
        {"TotalLvlComplete", [](const auto& p) { return p.TotalLvlComplete(); }, 6},
        {"TotalbattleComplete", [](const auto& p) { return p.TotalbattleComplete(); }, 8},
        {"TotalbattlePlayed", [](const auto& p) { return p.TotalbattlePlayed(); }, 14},
        {"TotalhitsComplete", [](const auto& p) { return p.TotalhitsComplete(); }, 77},
        {"TotalgoldComplete", [](const auto& p) { return p.TotalgoldComplete(); }, 5},
        {"ProfileId", [](const auto& p) { return p.ProfileId(); }, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(profile()), c.expected) << c.name;
    EXPECT_EQ(profile().ProfileName(), "Sniper");

    // Drops what StorePlayedProfile wrote, so the comparison sees one save: fourteen keys, each
    // once and in order.
    TakeWrites();
    profile().Save();
    EXPECT_EQ(TakeWrites(), kSaveOrder);
    // Energy and diamonds have no property; a save keeps what was loaded.
    EXPECT_EQ(SecurePrefs::GetInt("PlayerEnergy"), 11);
    EXPECT_EQ(SecurePrefs::GetInt("PlayerDiamond"), 12);
    EXPECT_EQ(SecurePrefs::GetString("ProfileName"), "Sniper");
}

TEST_F(PlayerDataManagerTest, PropertyWritesFollowTheirRules) {
    struct Case {
        const char* name;
        std::function<void(PlayerDataManager&)> before;  // runs before the writes are counted
        std::function<void(PlayerDataManager&)> write;
        IntRead read;
        int expected;
        // Whether the write causes a save. A save writes the whole profile, so the expected list
        // is either the full order or empty.
        bool saves;
    };
    const auto gold = [](const PlayerDataManager& p) { return p.gold(); };
    const auto exp = [](const PlayerDataManager& p) { return p.exp(); };
    const auto rank = [](const PlayerDataManager& p) { return p.Rank(); };
    const auto hits = [](const PlayerDataManager& p) { return p.TotalhitsComplete(); };
    const auto nothing = [](PlayerDataManager&) {};
    // Gold and the counters turn a negative into 0, while exp and Rank ignore it. For gold the
    // clamp comes before the comparison with the current value: at 0, writing -5 becomes 0, counts
    // as unchanged and saves nothing. ProfileId and ProfileName skip that comparison and save even
    // an equal value. Silver has no entry, yet its change still saves the rest.
    const Case cases[] = {
        {"gold raised", nothing, [](auto& p) { p.gold(1500); }, gold, 1500, true},
        {"gold negative stores 0", nothing, [](auto& p) { p.gold(-5); }, gold, 0, true},
        {"gold negative when already 0", [](auto& p) { p.gold(0); }, [](auto& p) { p.gold(-5); }, gold, 0, false},
        {"gold unchanged", nothing, [](auto& p) { p.gold(1000); }, gold, 1000, false},
        {"exp raised", nothing, [](auto& p) { p.exp(30); }, exp, 30, true},
        {"exp negative ignored", [](auto& p) { p.exp(30); }, [](auto& p) { p.exp(-1); }, exp, 30, false},
        {"Rank raised", nothing, [](auto& p) { p.Rank(2); }, rank, 2, true},
        {"Rank negative ignored", [](auto& p) { p.Rank(2); }, [](auto& p) { p.Rank(-3); }, rank, 2, false},
        {"counter raised", nothing, [](auto& p) { p.TotalhitsComplete(4); }, hits, 4, true},
        {"counter negative stores 0", [](auto& p) { p.TotalhitsComplete(4); }, [](auto& p) { p.TotalhitsComplete(-4); },
         hits, 0, true},
        {"silver counts but has no entry", nothing, [](auto& p) { p.TotalsilverComplete(2); },
         [](const auto& p) { return p.TotalsilverComplete(); }, 2, true},
        {"bronze negative stores 0", [](auto& p) { p.TotalbronzeComplete(3); },
         [](auto& p) { p.TotalbronzeComplete(-1); }, [](const auto& p) { return p.TotalbronzeComplete(); }, 0, true},
        {"preWinCount never saves", nothing, [](auto& p) { p.preWinCount(3); },
         [](const auto& p) { return p.preWinCount(); }, 3, false},
        {"ProfileId unchanged still saves", nothing, [](auto& p) { p.ProfileId(0); },
         [](const auto& p) { return p.ProfileId(); }, 0, true},
        {"ProfileName unchanged still saves", nothing, [](auto& p) { p.ProfileName("UserName"); },
         [](const auto& p) { return p.ProfileName() == "UserName" ? 1 : 0; }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        profile().Init();
        c.before(profile());
        TakeWrites();
        c.write(profile());
        EXPECT_EQ(c.read(profile()), c.expected);
        EXPECT_EQ(TakeWrites(), c.saves ? kSaveOrder : std::vector<std::string>{});
    }
}

TEST_F(PlayerDataManagerTest, WinCountKeepsItsPreviousValue) {
    profile().Init();
    // From the loaded 0, the first write shifts 0 into preWinCount and stores 6; the second shifts
    // 6 and stores 7.
    profile().winCount(6);
    profile().winCount(7);
    EXPECT_EQ(profile().preWinCount(), 6);
    EXPECT_EQ(profile().winCount(), 7);
    TakeWrites();
    // If an equal write shifted too, preWinCount would become 7 and the last gain would no longer
    // show as a difference.
    profile().winCount(7);
    EXPECT_EQ(profile().preWinCount(), 6) << "writing the current value does nothing at all";
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(SecurePrefs::GetInt("PlayerWinCount"), 7);
}

TEST_F(PlayerDataManagerTest, RankUpTakesOneThresholdPerRefresh) {
    // These values fit 100 * (rank + 1), so rank 5 needs 600.
    for (const auto& [rank, threshold] : {std::pair{0, 100}, std::pair{1, 200}, std::pair{5, 600}})
        EXPECT_EQ(PlayerDataManager::RankUpThreshold(rank), threshold) << rank;

    profile().Init();
    profile().Rank(2);
    // Rank 2 needs 300, so 350 leaves 50. The threshold has to be taken before the rank goes up:
    // with rank 3 the sum would be 350 - 400 = -50, which the exp setter ignores.
    profile().exp(350);
    // What the top bar does on each refresh.
    const auto refresh = [this] {
        if (profile().exp() >= PlayerDataManager::RankUpThreshold(profile().Rank())) profile().ResetXp();
    };
    TakeWrites();
    refresh();
    EXPECT_EQ(profile().Rank(), 3);
    EXPECT_EQ(profile().exp(), 50);
    EXPECT_EQ(TakeWrites().size(), 2 * kSaveOrder.size()) << "one save for the experience, one for the rank";
    refresh();
    EXPECT_EQ(profile().Rank(), 3) << "the threshold of rank 3 is 400";
    EXPECT_EQ(profile().exp(), 50);
    EXPECT_EQ(SecurePrefs::GetInt("PlayerRank"), 3);
    EXPECT_EQ(SecurePrefs::GetInt("PlayerExp"), 50);
}

TEST_F(PlayerDataManagerTest, NothingIsSavedBeforeTheProfileHasLoaded) {
    StorePlayedProfile();
    const std::string storedGold = store->GetString("PlayerGold");
    TakeWrites();
    PlayerDataManager& p = profile();
    // Before Init the members do not hold the stored values, so a save at this point would
    // overwrite the played profile. Setters, Save and Flush therefore have to leave the store
    // untouched.
    p.gold(5);
    p.exp(99);
    p.TotalhitsComplete(1);
    p.ProfileName("Early");
    p.ResetXp();
    p.Save();
    p.Flush();
    EXPECT_EQ(p.gold(), 5) << "the write still changes the value in memory";
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(store->GetString("PlayerGold"), storedGold);

    // The load replaces what was set early: gold goes from 5 to the stored 2500, and the name
    // Early is lost.
    p.Init();
    EXPECT_EQ(p.gold(), 2500);
    EXPECT_EQ(p.ProfileName(), "Sniper");
}

TEST_F(PlayerDataManagerTest, FlushSavesAndFlushesAndPauseOrQuitFlush) {
    profile().Init();
    TakeWrites();
    // Counts flushes of the store, not key writes. Each ++saves below raises the expected count by
    // one flush.
    int saves = store->saves;
    profile().Flush();
    EXPECT_EQ(TakeWrites(), kSaveOrder);
    EXPECT_EQ(store->saves, ++saves);

    profile().OnApplicationPause(true);
    EXPECT_EQ(store->saves, ++saves);
    profile().OnApplicationPause(false);
    EXPECT_EQ(store->saves, saves) << "coming back needs no flush";
    profile().OnApplicationQuit();
    EXPECT_EQ(store->saves, ++saves);
}

TEST_F(PlayerDataManagerTest, DamagedEntryKeepsItsDefaultAndTheLoadGoesOn) {
    struct Case {
        const char* key;
        std::function<bool(const PlayerDataManager&)> hasDefault;
    };
    // Energy has no getter, so its row checks that the entry still cannot be read instead of
    // checking a default. A damaged win count also leaves preWinCount at 0, since that follows the
    // win count on load.
    const Case cases[] = {
        {"PlayerEnergy", [](const auto&) { return SecurePrefs::TryGetInt("PlayerEnergy") == std::nullopt; }},
        {"PlayerGold", [](const auto& p) { return p.gold() == 1000; }},
        {"PlayerExp", [](const auto& p) { return p.exp() == 0; }},
        {"PlayerWinCount", [](const auto& p) { return p.winCount() == 0 && p.preWinCount() == 0; }},
        {"Totalgoldcomplete", [](const auto& p) { return p.TotalgoldComplete() == 0; }},
        {"ProfileID", [](const auto& p) { return p.ProfileId() == 0; }},
        {"ProfileName", [](const auto& p) { return p.ProfileName() == "UserName"; }},
    };
    // The hyphen and the space are outside the Base64 alphabet, so decoding already fails.
    const std::string damage = "hand-edited 9999";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StartEngine();
        StorePlayedProfile();
        store->SetString(c.key, damage);
        test::LogCapture log;
        profile().Init();
        ASSERT_TRUE(profile().isLoaded());
        EXPECT_TRUE(c.hasDefault(profile()));
        EXPECT_EQ(log.Count(spdlog::level::warn, std::string("\"") + c.key + "\""), 1u);
        EXPECT_EQ(log.Count(spdlog::level::trace, "cannot be read"), 1u) << "one line, for the damaged key only";
        EXPECT_FALSE(log.Contains(spdlog::level::trace, damage)) << "the stored text stays out of the log";
        // The rest loaded, before and after the damaged key in the load order.
        if (std::string(c.key) != "PlayerGold") EXPECT_EQ(profile().gold(), 2500);
        if (std::string(c.key) != "ProfileName") EXPECT_EQ(profile().ProfileName(), "Sniper");
        if (std::string(c.key) != "ProfileID") EXPECT_EQ(profile().ProfileId(), 4);

        TakeWrites();
        // This change saves once and Flush saves again. Each save leaves out the damaged key,
        // which gives 2 * 13 = 26 writes below.
        profile().TotalhitsComplete(78);
        profile().Flush();
        EXPECT_EQ(store->GetString(c.key), damage) << "saves leave the damaged entry as it was";
        const std::vector<std::string> writes = TakeWrites();
        EXPECT_EQ(std::count(writes.begin(), writes.end(), c.key), 0);
        EXPECT_EQ(writes.size(), 2 * (kSaveOrder.size() - 1));
    }
}

TEST_F(PlayerDataManagerTest, EveryKindOfDamageIsCaught) {
    struct Case {
        const char* name;
        std::function<void(RecordingStore&)> damage;
    };
    // The rows fail at different steps. "1500" is valid Base64 but decodes to three bytes, which
    // is not a whole DES block. The rows that go through SecurePrefs decipher well and then fail
    // as an int: a word, an empty text, and 99999999999, which is above the 32-bit limit of
    // 2147483647.
    const Case cases[] = {
        {"plain number", [](RecordingStore& s) { s.SetString("PlayerGold", "1500"); }},
        {"text that is not a number", [](RecordingStore&) { SecurePrefs::SetString("PlayerGold", "lots"); }},
        {"enciphered empty text", [](RecordingStore&) { SecurePrefs::SetString("PlayerGold", ""); }},
        {"number out of range", [](RecordingStore&) { SecurePrefs::SetString("PlayerGold", "99999999999"); }},
        {"enciphered under another key",
         [](RecordingStore& s) {
             // Built by the steps of a real entry, encipher and then Base64, but under a key other
             // than the store's, so the fault appears only on deciphering.
             s.SetString("PlayerGold", Base64::Encode(DesEcb::Encrypt(DesEcb::KeyFromText("Vt3000x5"), "2500")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        StorePlayedProfile();
        c.damage(*store);
        const std::string damaged = store->GetString("PlayerGold");
        test::LogCapture log;
        profile().Init();
        EXPECT_EQ(profile().gold(), 1000);
        EXPECT_EQ(profile().exp(), 40);
        EXPECT_EQ(log.Count(spdlog::level::warn, "\"PlayerGold\""), 1u);
        // Raising exp from 40 to 41 saves the profile, and that save must pass over the damaged
        // gold entry.
        profile().exp(41);
        EXPECT_EQ(store->GetString("PlayerGold"), damaged);
    }
}

TEST_F(PlayerDataManagerTest, WritingADamagedValueReplacesItsEntry) {
    struct Case {
        const char* key;
        std::function<void(PlayerDataManager&)> write;
        bool replaces;
        std::string stored;  // the deciphered entry afterwards, when replaced
    };
    // An accepted write replaces the damaged text; an ignored one does not. gold(1000) equals the
    // default in memory and yet replaces the entry, though on a healthy one it would save nothing.
    // winCount(0) also equals its default but keeps the damage, because an equal win count is
    // dropped outright. exp(-1) and Rank(-1) are ignored as negatives, while gold(-1) is accepted
    // as 0.
    const Case cases[] = {
        {"PlayerGold", [](auto& p) { p.gold(1200); }, true, "1200"},
        {"PlayerGold", [](auto& p) { p.gold(-1); }, true, "0"},
        {"PlayerGold", [](auto& p) { p.gold(1000); }, true, "1000"},
        {"PlayerExp", [](auto& p) { p.exp(10); }, true, "10"},
        {"PlayerExp", [](auto& p) { p.exp(-1); }, false, ""},
        {"PlayerRank", [](auto& p) { p.Rank(1); }, true, "1"},
        {"PlayerRank", [](auto& p) { p.Rank(-1); }, false, ""},
        {"PlayerWinCount", [](auto& p) { p.winCount(2); }, true, "2"},
        {"PlayerWinCount", [](auto& p) { p.winCount(0); }, false, ""},
        {"Totalgoldcomplete", [](auto& p) { p.TotalgoldComplete(1); }, true, "1"},
        {"ProfileID", [](auto& p) { p.ProfileId(3); }, true, "3"},
        {"ProfileName", [](auto& p) { p.ProfileName("Renamed"); }, true, "Renamed"},
        {"PlayerExp", [](auto& p) { p.exp(500), p.ResetXp(); }, true, "100"},  // rank 3: threshold 400
    };
    const std::string damage = "hand-edited";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(c.replaces ? " replaced" : " kept"));
        StartEngine();
        StorePlayedProfile();
        store->SetString(c.key, damage);
        profile().Init();
        c.write(profile());
        // An ignored write saves nothing, so without this later save the kept rows would pass even
        // if saves overwrote damage. The count goes from 77 to 78, a real change.
        profile().TotalhitsComplete(profile().TotalhitsComplete() + 1);  // some later save
        if (c.replaces)
            EXPECT_EQ(SecurePrefs::TryGetString(c.key), c.stored);
        else
            EXPECT_EQ(store->GetString(c.key), damage);
    }
}

TEST(PlayerDataManagerRestart, ProfileSurvivesARestartOverTheSqliteFile) {
    test::TempDir folder;
    const auto file = folder / "prefs.sqlite";
    const auto startEngine = [&](std::uint32_t seed) {
        Engine::Options options;
        options.seed = seed;  // a different seed each start: the key must come from the file
        options.prefs = SqlitePreferenceStore::Open(file);
        return std::make_unique<Engine>(std::move(options));
    };
    {
        // The engine dies at the end of this block, and its store with it, before the file is
        // opened again. There is no Flush: the saves made by the setters have to reach the file
        // without one.
        auto engine = startEngine(1);
        SecurePrefs::Init();
        PlayerDataManager& p = PlayerDataManager::inter();
        p.Init();
        p.gold(1234);
        p.exp(56);
        p.Rank(2);
        p.winCount(3);
        p.TotalLvlComplete(4);
        p.TotalbattleComplete(5);
        p.TotalbattlePlayed(6);
        p.TotalhitsComplete(7);
        p.TotalgoldComplete(8);
        p.TotalsilverComplete(9);
        p.TotalbronzeComplete(10);
        p.ProfileId(11);
        // Non-ASCII text has to pass as plain bytes: in UTF-8 this name is 14 bytes, padded to 16
        // and written as 24 Base64 characters.
        p.ProfileName("Zoë 狙击手");
    }
    auto engine = startEngine(2);
    SecurePrefs::Init();
    PlayerDataManager& p = PlayerDataManager::inter();
    ASSERT_FALSE(p.isLoaded()) << "a new process has a new manager";
    test::LogCapture log;
    p.Init();
    EXPECT_FALSE(log.Contains(spdlog::level::warn, "cannot be read"));
    EXPECT_EQ(p.gold(), 1234);
    EXPECT_EQ(p.exp(), 56);
    EXPECT_EQ(p.Rank(), 2);
    EXPECT_EQ(p.winCount(), 3);
    // In the first run this was 0, the value before winCount(3). It is not stored, so after a load
    // it equals the win count.
    EXPECT_EQ(p.preWinCount(), 3);
    EXPECT_EQ(p.TotalLvlComplete(), 4);
    EXPECT_EQ(p.TotalbattleComplete(), 5);
    EXPECT_EQ(p.TotalbattlePlayed(), 6);
    EXPECT_EQ(p.TotalhitsComplete(), 7);
    EXPECT_EQ(p.TotalgoldComplete(), 8);
    EXPECT_EQ(p.TotalsilverComplete(), 0) << "counted for one run only";
    EXPECT_EQ(p.TotalbronzeComplete(), 0) << "counted for one run only";
    EXPECT_EQ(p.ProfileId(), 11);
    EXPECT_EQ(p.ProfileName(), "Zoë 狙击手");
    EXPECT_NE(engine->prefs().GetString("PlayerGold"), "1234") << "values are not stored in plain";
    // The name holds characters outside this alphabet, so finding none shows that the entry is not
    // the name itself.
    EXPECT_EQ(engine->prefs()
                  .GetString("ProfileName")
                  .find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
}
