#include "content/SceneTable.h"

#include <spdlog/spdlog.h>

#include "content/BootController.h"
#include "content/ShowcaseScene.h"
#include "platform/core/Engine.h"

namespace vantor {

namespace {

void BuildBoot(Engine& engine, const Scene&) {
    engine.world().CreateGameObject("BootController")->AddComponent<BootController>();
}

void BuildMenu(Engine&, const Scene& scene) {
    // The menu's screens arrive with the window; until then the scene is an empty stage.
    spdlog::info("scene '{}' is ready", scene.name);
}

}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register("Boot", BuildBoot);
    scenes.Register("Level", BuildMenu);
    scenes.Register("showcase", BuildShowcaseScene);
}

}  // namespace vantor
