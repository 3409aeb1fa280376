#include "content/TabBarSampleScene.h"

#include "screens/widgets/UiKit.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/TabBarPrefab.h"

namespace vantor {

using namespace ui;

namespace {

// A stand-in page for one tab: a panel with the tab's name, registered for its UIType the
// way the real screens register themselves.
class SamplePage final : public Component, public MenuScreen {
public:
    UIType type = UIType::GameLevel;
    void OnDestroy() override { MenuScreenLink::Unregister(type, this); }
    void Show() override { gameObject()->SetActive(true); }
    void Hide() override { gameObject()->SetActive(false); }
};

constexpr const char* kPageNames[kUITypeCount] = {"Levels", "Awards", "Battle", "Arsenal", "Store"};

}  // namespace

void BuildTabBarSampleScene(Engine&, const Scene&) {
    GameObject* mainCamera = GameObject::Create("MainCamera");
    mainCamera->tag("MainCamera");
    mainCamera->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;

    Transform* canvas = CreateCanvas("Menu");
    for (int i = 0; i < kUITypeCount; ++i) {
        RectTransform* box = UiBox(kPageNames[i], canvas, {0.5f, 0.5f}, {936, 1200}, {0, 96});
        auto* image = box->gameObject()->AddComponent<Image>();
        image->sprite(PanelSprite("UI/Panel/panel"));
        image->type(Image::Type::Sliced);
        OutlinedLabel("Title", box->transform(), kPageNames[i], 96);
        // Registered once its type is known; the bar's first frame hides all but one.
        auto* page = box->gameObject()->AddComponent<SamplePage>();
        page->type = static_cast<UIType>(i);
        MenuScreenLink::Register(page->type, page, page);
    }
    BuildTabBar(canvas);
}

}  // namespace vantor
