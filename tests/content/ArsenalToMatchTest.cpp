// The equipment chosen in the arsenal tab goes into the next match: the menu's arsenal fills
// the match's slots from the stored choices, and the shooter builds that rifle, scope and
// bullet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "content/GameContent.h"
#include "content/SceneTable.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/widgets/GUI_Button.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"
#include "shooting/ShootingRedDot.h"
#include "support/TempDir.h"

using namespace vantor;

namespace {

const std::filesystem::path kResources{VANTOR_RESOURCE_DIR};

// Runs the real boot sequence over a preference file in a temporary folder. A test writes its
// stored choices first, then calls Boot, which opens the same file.
struct ArsenalToMatch : ::testing::Test {
    test::TempDir folder;
    std::unique_ptr<Engine> engine;

    // Load returns something that tests false on success, hence the inverted assertion.
    void SetUp() override { ASSERT_FALSE(GameContent::Load(kResources / "Data")); }
    void TearDown() override {
        // The engine goes first, so its scene objects are destroyed before the content they were
        // built from is unloaded.
        engine.reset();
        // These slots are static and outlive the engine; left filled, they would carry one test's
        // equipment into the next.
        GameController::selectedGun = GameController::selectedRedDot = GameController::selectedBullet = {};
        GameContent::Unload();
    }
    void Boot() {
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        RegisterGameScenes(engine->scenes());
        engine->prefs().SetInt("challengebtn", 1);
        engine->scenes().LoadScene("Boot");
        // Forty ticks of a thirtieth, about 1.3 seconds, let the Boot scene hand over to the menu,
        // whose scene name is checked next.
        Frames(40);
        ASSERT_EQ(engine->scenes().GetActiveScene().name, "Level");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0 / 30);
    }
    const ArsenalCatalog& arsenal() { return GameContent::current()->arsenal(); }
};

TEST_F(ArsenalToMatch, TheStoredAndTheNewlyChosenItemsAreTheOnesTheShooterHolds) {
    {
        // The inner scope closes this store before Boot opens the file again, so the engine starts
        // from finished writes.
        auto prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        prefs->SetInt("UnlockGun_Marksman", 1);
        prefs->SetInt("PlayerChooseGunID", 2);
        prefs->SetInt("UnlockRedDot_LongRange", 1);
        prefs->SetInt("PlayerChooseSnipeMirrorID", 2);
        prefs->SetInt("UnlockBullet_Match", 1);
    }
    Boot();
    EXPECT_EQ(GameController::selectedGun.get(), arsenal().GunAsset(2)) << "filled as the menu starts";
    EXPECT_EQ(GameController::selectedRedDot.get(), arsenal().RedDotAsset(2));
    // The match bullet is unlocked but no bullet choice was stored, so the slot falls back to item
    // 0. The later change to item 1 therefore comes from the click alone.
    EXPECT_EQ(GameController::selectedBullet.get(), arsenal().BulletAsset(0));

    // Choosing the bought match bullet on the bullets page.
    Handle<UI_ArsenalManagerUI> screen = UI_ArsenalManagerUI::instance();
    ASSERT_TRUE(screen);
    screen->Show();
    screen->bulletsPageButton->OnClick();
    // The choose button acts on the item being shown, so the page and then the item must be set
    // before it is clicked.
    screen->ShowCurrentItem(1);
    screen->chooseButton->OnClick();
    EXPECT_EQ(GameController::selectedBullet.get(), arsenal().BulletAsset(1));

    // The static slots carry the choice across the scene change; nothing is handed to the match
    // directly.
    engine->scenes().LoadScene("Scene01");
    Frames(5);
    Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
    ASSERT_TRUE(shooter);
    ASSERT_NE(shooter->gunController(), nullptr);
    // The object names show that the matching rifle and scope were actually built, beyond the
    // slots being filled.
    EXPECT_EQ(shooter->gunController()->gameObject()->name(), "Gun_Marksman");
    ASSERT_NE(shooter->redDot(), nullptr);
    EXPECT_EQ(shooter->redDot()->gameObject()->name(), "RedDot_LongRange");
    EXPECT_EQ(shooter->gunController()->bullet.get(), arsenal().BulletAsset(1)) << "the rifle fires the chosen bullet";
}

}  // namespace
