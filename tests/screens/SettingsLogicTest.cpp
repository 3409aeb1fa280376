// The settings panel's rules that need no screen: the win-rate text, which avatar a button's
// name stands for, and the summary uploaded on save.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/UI_PlayerInfo.h"
#include "screens/UI_Setting.h"

namespace vantor {
namespace {

TEST(UI_PlayerInfo, TheWinRateIsAWholePercentOfAtLeastTwoDigits) {
    struct Case {
        int won, played;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, "67%"}, {1, 20, "05%"}, {5, 5, "100%"}, {0, 0, "0%"}, {0, 4, "00%"},
        {1, 3, "33%"}, {1, 8, "13%"},  // 12.5 rounds away from zero
        {7, 8, "88%"}, {999, 1000, "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(UI_PlayerInfo::WinRateText(c.won, c.played), c.text) << c.won << "/" << c.played;
}

TEST(UI_Setting, OnlyADecimalIndexOfTheListIsAnAvatar) {
    struct Case {
        const char* name;
        std::optional<int> index;
    };
    // The whole name has to be digits. A lenient parser such as std::stoi would skip the space in
    // " 3" and stop at the letter in "3a", taking both for 3. The last name is too large for a
    // 64-bit integer and must end as no choice, not as a wrapped index.
    const Case cases[] = {
        {"0", 0}, {"3", 3}, {"9", 9},
        {"10", std::nullopt},    // past the list of ten
        {"-1", std::nullopt},    {"", std::nullopt}, {"Avatar", std::nullopt}, {"3a", std::nullopt},
        {" 3", std::nullopt},    {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UI_Setting::AvatarIndex(c.name, 10), c.index) << '"' << c.name << '"';
    EXPECT_EQ(UI_Setting::AvatarIndex("0", 0), std::nullopt) << "no avatars, no choice";
}

TEST(UI_Setting, TheUploadedSummaryHoldsTheProfilesCurrentValues) {
    Engine engine;
    SecurePrefs::Init();
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.Init();
    profile.ProfileName("Sharp Eye");
    profile.gold(1234);
    profile.TotalbattleComplete(4);
    profile.TotalbattlePlayed(9);
    profile.Rank(3);
    profile.ProfileId(7);
    // The five numbers all differ, so two swapped fields would show, and comparing whole maps also
    // catches a missing or an extra key.
    const std::map<std::string, std::string> expected{{"PlayerName", "Sharp Eye"}, {"TotalEarnings", "1234"},
                                                      {"TwoPlayerWins", "4"},      {"GamesPlayed", "9"},
                                                      {"Rank", "3"},               {"AvatarIndex", "7"}};
    EXPECT_EQ(UI_Setting::UserData(profile), expected);
}

}  // namespace
}  // namespace vantor
