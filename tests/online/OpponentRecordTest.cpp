// What the network hands the set-up before a battle, read defensively.
#include <gtest/gtest.h>

#include "online/OpponentRecord.h"

namespace vantor::test {
namespace {

// Runs hand-built opponent records and room properties through OpponentData and RoomCheck and
// compares the results with tables of expected ones. A record or room is either refused as a
// whole, seen as an empty optional, or accepted with its values. Within an accepted record a bad
// avatar index, picture address or name gives way to a default instead of causing a refusal. The
// tests share no state, so a row can be added to one table without affecting the others.
std::string Repeat(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

// Entries are assigned by key, so when a key is given twice the later value wins.
UserData Data(std::initializer_list<std::pair<const char*, const char*>> entries) {
    UserData data;
    for (const auto& [key, value] : entries) data[key] = UserDataRecord{value, UserDataPermission::Public};
    return data;
}

// A missing LoggedType refuses the record, and so does a guest without PlayerName; a social
// account without one gets a default name. A guest whose name cleans down to nothing gets that
// default too. PlayerAvatarUrl counts when AvatarIndex is "fb", not when it is a number.
TEST(OpponentDataTest, ReadsNameAndAvatarOrRefusesTheRecord) {
    struct Case {
        const char* what;
        UserData data;
        bool usable;
        std::string name;
        int avatar;
        std::optional<std::string> url;
    };
    // Twice the 20 characters that are kept. It is a named string because Data takes C strings,
    // and c_str() must point at living text while the table is built.
    const std::string longName(40, 'x');
    const std::vector<Case> cases = {
        {"a guest", Data({{"LoggedType", "Guest"}, {"PlayerName", "Ann"}, {"AvatarIndex", "4"}}), true, "Ann", 4, {}},
        {"no LoggedType", Data({{"PlayerName", "Ann"}, {"AvatarIndex", "4"}}), false, "", 0, {}},
        {"a guest without a name", Data({{"LoggedType", "Guest"}, {"AvatarIndex", "1"}}), false, "", 0, {}},
        {"a social account without a name", Data({{"LoggedType", "Facebook"}}), true, "Guest857643", 0, {}},
        {"index above the list", Data({{"LoggedType", "Guest"}, {"PlayerName", "A"}, {"AvatarIndex", "99"}}), true, "A", 7, {}},
        {"negative index", Data({{"LoggedType", "Guest"}, {"PlayerName", "A"}, {"AvatarIndex", "-3"}}), true, "A", 0, {}},
        {"index not a number", Data({{"LoggedType", "Guest"}, {"PlayerName", "A"}, {"AvatarIndex", "2x"}}), true, "A", 0, {}},
        {"huge index", Data({{"LoggedType", "Guest"}, {"PlayerName", "A"}, {"AvatarIndex", "99999999999999999999"}}), true, "A", 0, {}},
        {"picture by address",
         Data({{"LoggedType", "Facebook"}, {"PlayerName", "B"}, {"AvatarIndex", "fb"}, {"PlayerAvatarUrl", "https://pics.example/b.png"}}),
         true, "B", 0, std::string("https://pics.example/b.png")},
        {"by address but none given", Data({{"LoggedType", "Facebook"}, {"PlayerName", "B"}, {"AvatarIndex", "fb"}}), true, "B", 0, {}},
        {"an address that is no web address",
         Data({{"LoggedType", "Facebook"}, {"PlayerName", "B"}, {"AvatarIndex", "fb"}, {"PlayerAvatarUrl", "file:///etc/passwd"}}),
         true, "B", 0, {}},
        {"an address without asking for it",
         Data({{"LoggedType", "Guest"}, {"PlayerName", "B"}, {"AvatarIndex", "2"}, {"PlayerAvatarUrl", "https://pics.example/b.png"}}),
         true, "B", 2, {}},
        {"a name of tags only", Data({{"LoggedType", "Guest"}, {"PlayerName", "<color=red></color>"}}), true, "Guest857643", 0, {}},
        {"a long name", Data({{"LoggedType", "Guest"}, {"PlayerName", longName.c_str()}}), true, std::string(20, 'x'), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = OpponentData::Read(c.data, 8);
        // With a list of 8 avatars the indexes run from 0 to 7: 99 comes back as 7 and -3 as 0.
        // Text that is not a whole number, such as "2x", gives 0.
        ASSERT_EQ(record.has_value(), c.usable);
        if (!record) continue;
        EXPECT_EQ(record->name, c.name);
        EXPECT_EQ(record->avatarIndex, c.avatar);
        EXPECT_EQ(record->avatarUrl, c.url);
    }
}

// A tag goes with its brackets and contents, a lone > is dropped while the spaces on both sides of
// it stay, and an unclosed < takes the text after it along.
TEST(OpponentDataTest, NamesLoseMarkupAndControlsAndKeepWholeCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<b>Rival</b>", "Rival"},
        {"  Ann  ", "Ann"},
        {"A<size=400>nn", "Ann"},
        {"Tab\tNew\nLine", "TabNewLine"},
        {"a > b", "a  b"},
        {"<unclosed", ""},
        // 21 two-byte letters: cut after the 20th, never inside one.
        {Repeat("\xc3\xa9", 21), Repeat("\xc3\xa9", 20)},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(OpponentData::CleanName(raw), clean) << raw;
}

// The scheme must be http or https in lower case, with a host after it and no space. The last row
// has a good form but is 3021 characters long, which is over the limit.
TEST(OpponentDataTest, OnlyPlainWebAddressesAreFetched) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://pics.example/a.png", true},  {"http://10.0.0.2:8080/a.jpg", true},
        {"ftp://pics.example/a.png", false},   {"file://pictures/a.png", false},
        {"javascript:alert(1)", false},        {"https://", false},
        {"https:///a.png", false},             {"https://pics.example/a b.png", false},
        {"HTTPS://PICS.EXAMPLE/A.PNG", false}, {"https://pics.example/" + std::string(3000, 'a'), false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(OpponentData::IsWebAddress(url), ok) << url.substr(0, 60);
}

TEST(RoomCheckTest, OnlyABattleOfThisGameIsPlayed) {
    // Ten winds joined by colons; a wind is four numbers and a ME or YOU label joined by
    // semicolons.
    const std::string wind10 =
        "0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:"
        "-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU";
    const nlohmann::json good = {{"scene", "Scene01"}, {"gamelvl", 4}, {"wind", wind10}, {"Round", ""}};
    // Copies the good room and changes one property, so a refusal can be put down to that
    // property. A discarded value means the key is erased.
    auto with = [&](const char* key, nlohmann::json value) {
        nlohmann::json p = good;
        if (value.is_discarded())
            p.erase(key);
        else
            p[key] = std::move(value);
        return p;
    };
    const auto drop = nlohmann::json(nlohmann::json::value_t::discarded);
    struct Case {
        const char* what;
        nlohmann::json props;
        bool ok;
    };
    // Cutting at the last colon leaves nine winds. Round entries are split by commas, not
    // semicolons, so "Bottle_01;Bottle_02" is one entry and that row adds up to ten.
    const std::vector<Case> cases = {
        {"a good room", good, true},
        {"the last level", with("gamelvl", 4), true},
        {"one level past the end", with("gamelvl", 5), false},
        {"a negative level", with("gamelvl", -1), false},
        {"a level as text", with("gamelvl", "1"), false},
        {"a fractional level", with("gamelvl", 1.5), false},
        {"no level", with("gamelvl", drop), false},
        {"an unknown scene", with("scene", "Arena9"), false},
        {"no scene", with("scene", drop), false},
        {"nine winds", with("wind", wind10.substr(0, wind10.rfind(':'))), false},
        {"eleven winds", with("wind", wind10 + ":0.8;-0.6;0;0.7;ME"), false},
        {"a wind of three numbers", with("wind", "0.8;-0.6;0.7;ME" + wind10.substr(wind10.find(':'))), false},
        {"a wind that is not a number", with("wind", "x;-0.6;0;0.7;ME" + wind10.substr(wind10.find(':'))), false},
        {"no round yet", with("Round", drop), true},
        {"a round of ten entries", with("Round", "Bottle_01;Bottle_02,-1,0,0,0,0,0,0,0,0"), true},
        {"a round of nine entries", with("Round", "-1,0,0,0,0,0,0,0,0"), false},
        {"a round with an empty entry", with("Round", "-1,,0,0,0,0,0,0,0,0"), false},
        {"a round that is a number", with("Round", 3), false},
    };
    auto known = [](std::string_view scene) { return scene == "Scene01" || scene == "Scene02"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 5 is the number of levels, so 4 is the last index accepted.
        const auto settings = RoomCheck::Read(c.props, 5, known);
        EXPECT_EQ(settings.has_value(), c.ok);
        // c.ok is tested too because a room accepted by mistake may lack a key, and at() would
        // then throw and end the test before the remaining rows.
        if (settings && c.ok) {
            EXPECT_EQ(settings->scene, c.props.at("scene").get<std::string>());
            EXPECT_EQ(settings->gamelvl, c.props.at("gamelvl").get<int>());
            EXPECT_EQ(settings->wind, c.props.at("wind").get<std::string>());
        }
    }
}

}  // namespace
}  // namespace vantor::test
