/*
 * Builds the main menu as a fresh set of objects: a sky and camera, a canvas with the title and
 * two buttons, the music, and a back-key handler. BuildMenuStage is the entry point and runs these
 * steps in order, while the button callbacks act later, when a press loads the range scene or
 * quits the application.
 */
#include "content/MenuStage.h"

#include "content/BackKeyAction.h"
#include "content/UiBuilders.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vantor {

namespace {

constexpr const char* kMenuMusic = "menu";
constexpr const char* kShowcaseScene = "showcase";

void BuildBackdrop() {
    auto* settings = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    settings->skyTopColor = {0.1f, 0.22f, 0.5f, 1};
    settings->skyBottomColor = {0.62f, 0.78f, 0.92f, 1};
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    cameraObject->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
}

void BuildMenu() {
    Engine& engine = Engine::current();
    Transform* root = CreateCanvas("MenuCanvas");
    // The boxes share the centre anchor and are stacked by their vertical offsets. The two buttons
    // are 190 high with centres at -120 and -360, which leaves a gap of 50 between them.
    RectTransform* title = UiBox("Title", root, {0.5f, 0.5f}, {1000, 260}, {0, 420});
    Label("TitleText", title->transform(), "<color=orange>Vantor</color> 3D", 150, Color::white());
    RectTransform* tagline = UiBox("Tagline", root, {0.5f, 0.5f}, {1000, 90}, {0, 250});
    Label("TaglineText", tagline->transform(), "A sniper's shooting range", 54, {1, 1, 1, 0.85f});

    Button* range = LabelledButton("ShowcaseButton", root, {0.5f, 0.5f}, {640, 190}, {0, -120}, "Range",
                                   Color::white(), ButtonSprite("UI/Button/button_green"));
    // The capture refers to the Engine itself, not to the local reference, so the callback still
    // works after BuildMenu has returned, for as long as the engine lives.
    range->onClick.Subscribe(range, [&engine] {
        Zarn_AudioManager::inter()->Play("click");
        engine.scenes().LoadScene(kShowcaseScene);
    });
    Button* exit = LabelledButton("ExitButton", root, {0.5f, 0.5f}, {640, 190}, {0, -360}, "Exit", Color::white(),
                                  ButtonSprite("UI/Button/button_red"));
    exit->onClick.Subscribe(exit, [&engine] { engine.application().Quit(); });
}

}  // namespace

void BuildMenuStage(Engine& engine, const Scene&) {
    BuildBackdrop();
    BuildMenu();
    Zarn_AudioManager::inter()->Play(kMenuMusic, true);
    // Back on the menu leaves the game, as a phone's back button does on a home screen.
    GameObject::Create("BackKey")->AddComponent<BackKeyAction>([&engine] { engine.application().Quit(); });
}

}  // namespace vantor
