/*
 * Reads the avatar list from JSON and looks avatars up by index. Load takes a file and Parse a
 * text with the name to use in messages; both fill a vector and return an error that is empty on
 * success. The vector then goes to Create, whose manager answers the lookups.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "screens/AvatarManager.h"

namespace vantor {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / "avatars.json";

TEST(AvatarManager, TheShippedAvatarsLoadWithTheirPicturesAndAnIndexOutsideShowsAvatarZero) {
    Engine engine;
    // Added before the list is loaded, so that the icon names can be found in the shipped resource
    // folder.
    engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
    std::vector<AvatarData> avatars;
    const auto error = AvatarManager::Load(kShipped, avatars);
    ASSERT_FALSE(error) << *error;
    ASSERT_GE(avatars.size(), 10u);
    AvatarManager* manager = AvatarManager::Create(avatars);
    ASSERT_EQ(AvatarManager::inter(), manager);
    for (const AvatarData& a : manager->AvatarList) EXPECT_TRUE(a.icon) << a.iconName;
    struct Case {
        int index;
        int shown;
    };
    // An index below or beyond the list gives avatar 0 and not null, so -1 and 99999 still show a
    // face.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{9, 9}, Case{10, 0}, Case{-1, 0}, Case{99999, 0}})
        EXPECT_EQ(manager->Avatar(c.index), &manager->AvatarList[static_cast<std::size_t>(c.shown)]) << c.index;
}

TEST(AvatarManager, ADamagedListIsRefusedByFileAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"version": 1, "avatars": []})", "avatars.json: avatars: "},
        {R"({"version": 1, "avatars": [{"icon": "UI/Avatar/avatar_01"}]})", "avatars.json: avatars[0].tint: "},
        {R"({"version": 1, "avatars": [{"icon": "UI/Avatar/avatar_01", "tint": "blue"}]})", "avatars.json: avatars[0].tint: "},
        {R"({"version": 2, "avatars": []})", "avatars.json: version: "},
        {R"({"version": 1,)", "avatars.json: "},
    };
    for (const Case& c : cases) {
        std::vector<AvatarData> avatars;
        const auto error = AvatarManager::Parse(c.text, "avatars.json", avatars);
        ASSERT_TRUE(error) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check: file and field are fixed, the wording after them is free.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
    }
}

TEST(AvatarManager, NoAvatarsMeansNoFaceRatherThanACrash) {
    Engine engine;
    AvatarManager* manager = AvatarManager::Create({});
    EXPECT_EQ(manager->Avatar(0), nullptr);
}

}  // namespace
}  // namespace vantor
