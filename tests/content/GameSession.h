#pragma once
// A headless run of the whole game for the end-to-end tests: the game's scene table and
// shipped data, the saved profile in a private folder that outlives restarts, taps in window
// pixels and shots taken the way a finger takes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "content/GameContent.h"
#include "content/SceneTable.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "shooting/ShootingPlayerController.h"
#include "support/TempDir.h"

namespace vantor::test {

struct GameSession : ::testing::Test {
    inline static const std::filesystem::path kResources{VANTOR_RESOURCE_DIR};
    TempDir folder;
    std::unique_ptr<Engine> engine;

    void SetUp() override { ASSERT_FALSE(GameContent::Load(kResources / "Data")); }
    void TearDown() override {
        engine.reset();
        ResetMatchFields();
        GameContent::Unload();
    }
    // What a match leaves in the controller's statics, as a fresh process has them.
    static void ResetMatchFields() {
        GameController::selectedLevel.reset();
        GameController::mPlayer.reset();
        GameController::oPlayer.reset();
        GameController::selectedGun = GameController::selectedRedDot = GameController::selectedBullet = {};
        GameController::Is2playerBattle = GameController::IsonlinebotBattle = false;
    }
    // A new run of the game on the saved data of the last one, through the boot to the menu.
    // `welcomeSeen` skips the first start's welcome page.
    void Launch(std::uint64_t seed = 5, bool welcomeSeen = false) {
        engine.reset();
        ResetMatchFields();
        Engine::Options options;
        options.seed = seed;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        RegisterGameScenes(engine->scenes());
        if (welcomeSeen) engine->prefs().SetInt("challengebtn", 1);
        engine->scenes().LoadScene("Boot");
        Frames(40);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0 / 30);
    }
    GameObject* Find(std::string_view path) { return engine->world().Find(path); }
    GameObject* Active(std::string_view path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    // A finger's tap in the middle of the object's rect.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name() << " is hidden";
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        const Vector2 p = (c[0] + c[2]) * 0.5f;
        engine->input().QueuePointerDown(p);
        Frames(1);
        engine->input().QueuePointerUp(p);
        Frames(2);
    }
    void Tap(std::string_view path) {
        GameObject* go = Active(path);
        ASSERT_NE(go, nullptr) << path;
        Tap(go);
    }
    std::string TextOf(std::string_view path) {
        GameObject* go = Find(path);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text() : "<missing " + std::string(path) + ">";
    }
    std::string scene() { return engine->scenes().GetActiveScene().name; }
    // One shot as a player takes it: press the middle, hold until the scope has settled, let go.
    void Shoot() {
        const Vector2 middle{static_cast<float>(engine->screen().width) / 2, static_cast<float>(engine->screen().height) / 2};
        engine->input().QueuePointerDown(middle);
        Frames(1);
        engine->input().QueuePointerMove(middle);
        Frames(75);  // 1.4 s of raise, a second of aim
        engine->input().QueuePointerUp(middle);
        Frames(1);
    }
    // Shoot, then let the bullet fly in slow motion, the hit show and the rifle reload.
    void ShootAndWait() {
        Shoot();
        for (int i = 0; i < 30 * 20; ++i) {
            Frames(1);
            Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
            Handle<GameController> gc = GameController::instance();
            if (!gc || GameController::IsFinal(gc->gameStatus) || (shooter && shooter->status() == PlayerStatus::Wait)) break;
        }
    }
    // Frames until the active scene is no longer `from`, at most `seconds`.
    bool FramesUntilSceneLeaves(float seconds, std::string_view from = "Level") {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            Frames(1);
            if (scene() != from) return true;
        }
        return false;
    }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }
};

}  // namespace vantor::test
