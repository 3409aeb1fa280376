// A player's first session, headless: boot, the menu, level 1 from the level select, played
// to its end with a finger on the real shooter, the result screen, and the next level open;
// then a new run of the game on the same saved data.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GameSession.h"
#include "content/GameContent.h"
#include "content/SceneTable.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "screens/UI_LevelCompleteUI.h"
#include "shooting/ShootingPlayerController.h"
#include "support/TempDir.h"
#include "targets/GameLevel.h"

using namespace vantor;

namespace {

struct PlayThrough : test::GameSession {
    std::vector<UI_GameLevel_LevelIcon*> FirstChapterIcons() {
        Handle<UI_GameLevelListUI> list = UI_GameLevelListUI::instance();
        std::vector<UI_GameLevel_LevelIcon*> icons;
        if (!list) return icons;
        Transform* grid = list->groupRoots()[0].get();
        for (std::size_t i = 0; i < grid->childCount(); ++i)
            if (auto* icon = grid->GetChild(i)->gameObject()->GetComponent<UI_GameLevel_LevelIcon>()) icons.push_back(icon);
        return icons;
    }
};

TEST_F(PlayThrough, TheFirstLevelIsPlayedToItsEndAndItsProgressOutlivesTheRun) {
    Launch();
    ASSERT_EQ(engine->scenes().GetActiveScene().name, "Level");
    const int goldBefore = PlayerDataManager::inter().gold();
    // The welcome page of a first start, closed.
    if (GameObject* ok = engine->world().Find("TutorialPanel/Panel/OkButton"); ok && ok->activeInHierarchy()) Tap(ok);

    auto icons = FirstChapterIcons();
    ASSERT_GE(icons.size(), 2u);
    Tap(icons[0]->gameObject());
    Tap(engine->world().Find("LevelInfo/Panel/PlayButton"));
    Frames(2);
    ASSERT_EQ(engine->scenes().GetActiveScene().name, "Scene01");

    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc);
    for (int shot = 0; shot < 10 && gc && !GameController::IsFinal(gc->gameStatus); ++shot) ShootAndWait();
    ASSERT_TRUE(gc);
    ASSERT_EQ(gc->gameStatus, GameController::GameStatus::LevelComplete) << "score " << gc->gamingData()->gameScore;
    const int stars = gc->gamingData()->starLevel;
    const int bonus = gc->gamingData()->bounsGold;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(bonus, 100 * stars);
    EXPECT_EQ(PlayerDataManager::inter().gold(), goldBefore + bonus);

    // The result screen follows with the stars earned.
    Frames(60);
    UI_LevelCompleteUI* result = engine->world().FindObjectOfType<UI_LevelCompleteUI>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->gameObject()->activeInHierarchy());
    Frames(60);  // the stars pop one by one
    int lit = 0;
    for (const auto& star : result->stars) lit += star && star->sprite() == result->starOn ? 1 : 0;
    EXPECT_EQ(lit, stars);
    ASSERT_TRUE(result->nextButton);
    EXPECT_FALSE(result->nextButton->isGray()) << "the next level opens";

    // A new run: level 2 is open and level 1 shows its stars.
    Launch();
    ASSERT_EQ(engine->scenes().GetActiveScene().name, "Level");
    icons = FirstChapterIcons();
    ASSERT_GE(icons.size(), 2u);
    EXPECT_TRUE(icons[1]->unlockUI->activeSelf());
    EXPECT_TRUE(icons[0]->starLevel->gameObject()->activeSelf());
    EXPECT_EQ(icons[0]->starLevel->sprite(), icons[0]->starLevelSprite[static_cast<std::size_t>(stars - 1)]);
    EXPECT_EQ(PlayerDataManager::inter().gold(), goldBefore + bonus);
}

}  // namespace
