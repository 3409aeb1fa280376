#pragma once
// The first-run tutorial: three pages (challenge, achievements, shop), each shown once; the
// page's preference is set to 1 when it is shown. Thread: main thread only.
#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"
#include "screens/widgets/TutorialPanelLink.h"

namespace vantor {

class Image;
class Text;

class UI_TutorialPanel final : public Zarn_ComponentSingletonObject<UI_TutorialPanel>, public TutorialPanelLink {
public:
    struct Page {
        const char* title;
        const char* description;
        const char* shownKey;
    };
    // Pages 1..3.
    static const Page& PageOf(int id);

    bool isshow = false;
    Handle<Text> title, desc;
    Handle<Image> challenge, achievement, shop;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    using Zarn_ComponentSingletonObject::Show;
    // id 1, 2 or 3; anything else does nothing.
    void Show(int id);
    void Hide() override;
};

}  // namespace vantor
