// The wheel's prize table as shipped and as read, and the prize of a spin kept across a
// restart until the profile can take it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/FortuneWheelPrizes.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

using Json = nlohmann::json;
// The real resource file, found through a build-time directory, so an edit to the shipped table is
// tested too.
const std::filesystem::path kShippedFile =
    std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / std::string(FortuneWheelPrizes::kFileName);

std::string ShippedText() {
    std::ifstream in(kShippedFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WheelPrizes, TheShippedTablePaysByRestingAngleAsTheWheelIsDrawn) {
    FortuneWheelPrizes prizes;
    // Load returns an error on failure and nothing on success, hence the ASSERT_FALSE.
    ASSERT_FALSE(FortuneWheelPrizes::Load(kShippedFile, prizes));
    struct Case {
        int restingAngle;
        int coins;
    };
    // Twelve sectors 30 degrees apart rest at 0 down to -330. The other angles tried here pay 100:
    // -45 lies between sectors, 30 has the wrong sign, and full turns are not taken off, so -1830,
    // which is five turns and -30, does not pay 900. A caller has to reduce the angle first.
    const Case table[] = {{0, 1000},    {-30, 900},  {-60, 800},  {-90, 700},   {-120, 600}, {-150, 500},
                          {-180, 400},  {-210, 300}, {-240, 250}, {-270, 200},  {-300, 150}, {-330, 100},
                          {-45, 100},   {30, 100},   {-360, 100}, {-1830, 100}};
    for (const Case& c : table) EXPECT_EQ(prizes.PrizeByAngle(c.restingAngle), c.coins) << c.restingAngle;
    EXPECT_EQ(prizes.freeTurnHours() * 3600 + prizes.freeTurnMinutes() * 60 + prizes.freeTurnSeconds(), 24 * 3600);

    // The built-in table is the shipped one, so a wheel without loaded data pays the same.
    const FortuneWheelPrizes builtIn;
    for (std::size_t i = 0; i < builtIn.sectors().size(); ++i) {
        EXPECT_EQ(builtIn.sectors()[i].angle, prizes.sectors()[i].angle);
        EXPECT_EQ(builtIn.sectors()[i].coins, prizes.sectors()[i].coins);
    }
    // Where each sector's label goes on the disc: the full-turn sector under the pointer.
    EXPECT_EQ(FortuneWheelPrizes::DrawnAt(360), 0);
    // These values fit 360 minus the sector angle, so the labels run round the disc in the
    // opposite sense to the angles in the table.
    EXPECT_EQ(FortuneWheelPrizes::DrawnAt(30), 330);
    EXPECT_EQ(FortuneWheelPrizes::DrawnAt(330), 30);
}

TEST(WheelPrizes, ADamagedFileIsRefusedByFieldAndLeavesTheTableAsItWas) {
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
        const char* expected;
    };
    // The expected text names the field at fault. The misspelt case adds "coin" beside an intact
    // "coins", so it is the unknown key that is refused. In the zero interval each part is in
    // range by itself, so the error names freeTurn as a whole.
    const Case cases[] = {
        {"eleven sectors", [](Json& d) { d["sectors"].erase(11); }, "wheel.json: sectors: "},
        {"a sector out of order", [](Json& d) { std::swap(d["sectors"][0], d["sectors"][1]); }, "wheel.json: sectors[0].angle: "},
        {"a prize of nothing", [](Json& d) { d["sectors"][4]["coins"] = 0; }, "wheel.json: sectors[4].coins: "},
        {"a misspelt field", [](Json& d) { d["sectors"][2]["coin"] = 5; }, "wheel.json: sectors[2].coin: "},
        {"no interval", [](Json& d) { d["freeTurn"] = {{"hours", 0}, {"minutes", 0}, {"seconds", 0}}; },
         "wheel.json: freeTurn: "},
        {"sixty minutes", [](Json& d) { d["freeTurn"]["minutes"] = 60; }, "wheel.json: freeTurn.minutes: "},
        {"a newer version", [](Json& d) { d["version"] = 2; }, "wheel.json: version: "},
    };
    const Json shipped = Json::parse(ShippedText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json document = shipped;
        c.damage(document);
        FortuneWheelPrizes prizes;
        Json earlier = shipped;
        // Entry 11 is the 360 degree sector, which answers to a resting angle of 0. Paying 5000
        // instead of the shipped 1000 tells the earlier table apart from both the damaged document
        // and the built-in one.
        earlier["sectors"][11]["coins"] = 5000;
        ASSERT_FALSE(FortuneWheelPrizes::Parse(earlier.dump(), "wheel.json", prizes));
        const auto error = FortuneWheelPrizes::Parse(document.dump(), "wheel.json", prizes);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
        EXPECT_EQ(prizes.PrizeByAngle(0), 5000) << "the table it had stays";
    }
}

// Each Start stands for a launch of the game over the same preference file, so what a later Start
// sees must have been stored.
struct PendingPrize : ::testing::Test {
    test::TempDir folder;
    std::unique_ptr<Engine> engine;
    void Start(bool loadProfile = true) {
        // The old engine goes first, which releases its store before the same file is opened
        // again.
        engine.reset();
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        SecurePrefs::Init();
        if (loadProfile) PlayerDataManager::inter().Init();
    }
};

TEST_F(PendingPrize, IsPaidOnceOnTheNextStartAndKeptUntilTheProfileHasLoaded) {
    Start();
    const int before = PlayerDataManager::inter().gold();
    ASSERT_TRUE(FortuneWheelPrizes::RecordPending(700));
    EXPECT_NE(engine->prefs().GetString(FortuneWheelPrizes::kPendingPrizeKey), "700") << "stored obfuscated, like coins";

    Start(false);  // the game closed mid-spin; the profile is not read yet
    // PayPending must leave the record alone while no profile is loaded: gold added now would be
    // overwritten by the load.
    EXPECT_EQ(FortuneWheelPrizes::PayPending(), 0);
    EXPECT_EQ(FortuneWheelPrizes::PendingPrize(), 700) << "kept for when it can be paid";

    PlayerDataManager::inter().Init();
    EXPECT_EQ(FortuneWheelPrizes::PayPending(), 700);
    EXPECT_EQ(PlayerDataManager::inter().gold(), before + 700);
    EXPECT_EQ(FortuneWheelPrizes::PayPending(), 0) << "paid once";

    Start();
    EXPECT_EQ(PlayerDataManager::inter().gold(), before + 700) << "the payment was saved";
    EXPECT_EQ(FortuneWheelPrizes::PendingPrize(), 0);
}

TEST_F(PendingPrize, AnUnreadableRecordIsDroppedWithoutPaying) {
    Start();
    const int before = PlayerDataManager::inter().gold();
    // Written past SecurePrefs, so it cannot be deciphered. Dropping the key keeps later starts
    // from meeting the same bad record.
    engine->prefs().SetString(FortuneWheelPrizes::kPendingPrizeKey, "not a cipher text");
    EXPECT_EQ(FortuneWheelPrizes::PayPending(), 0);
    EXPECT_EQ(PlayerDataManager::inter().gold(), before);
    EXPECT_FALSE(engine->prefs().HasKey(FortuneWheelPrizes::kPendingPrizeKey));
}

}  // namespace
}  // namespace vantor
