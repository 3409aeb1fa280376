#include "content/SceneTable.h"

#include "content/BackKeyAction.h"
#include "content/BootController.h"
#include "content/MenuStage.h"
#include "content/ShowcaseScene.h"
#include "content/StorageNotice.h"
#include "content/UiTestScene.h"
#include "platform/core/Engine.h"

namespace vantor {

namespace {

void BuildBoot(Engine& engine, const Scene&) {
    StorageNotice::Create();
    engine.world().CreateGameObject("BootController")->AddComponent<BootController>();
}

void BuildShowcase(Engine& engine, const Scene& scene) {
    BuildShowcaseScene(engine, scene);
    GameObject::Create("BackKey")->AddComponent<BackKeyAction>([&engine] { engine.scenes().LoadScene("Level"); });
}

void BuildUiTest(Engine& engine, const Scene& scene) {
    BuildUiTestScene(engine, scene);
    GameObject::Create("BackKey")->AddComponent<BackKeyAction>([&engine] { engine.scenes().LoadScene("Level"); });
}

}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register("Boot", BuildBoot);
    scenes.Register("Level", BuildMenuStage);
    scenes.Register("showcase", BuildShowcase);
    scenes.Register("uitest", BuildUiTest);
}

}  // namespace vantor
