#pragma once
// One tab of the main menu's tab bar: a button face (background), an icon and a name.
// The bar sizes and places the tabs; a tab only knows how it looks when it is the current
// one (Highlight) or not (ClearHighlight).
//
// Expected children: "Name" (the caption) and "Icon" (with the icon image on "Icon" or on its
// child "IconImage"). Missing parts are looked up again when next needed and skipped while
// absent. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UIType.h"

namespace vantor {

class Image;
class Transform;

class UI_ButtonTab : public Component {
public:
    static constexpr Vector3 kIconPosition{0, -20, 0};
    static constexpr float kHighlightIconScale = 0.8f;
    static constexpr float kStandardIconScale = 0.7f;
    static constexpr Color kStandardIconColor{0.7f, 0.7f, 0.7f, 1};

    Color highlightColor{0, 1, 0, 1};
    Color standardColor{1, 1, 1, 1};
    Handle<Image> background;
    Handle<Image> iconImage;
    Handle<GUI_Button> button;
    Handle<Transform> nameUI;
    Handle<Transform> iconUI;
    UIType uiType = UIType::GameLevel;
    // Seconds the icon takes to grow into its highlighted size when a tab becomes current;
    // 0 sets the size at once.
    float highlightPopTime = 0;

    int id() const { return m_id; }
    void id(int value) { m_id = value; }

    void Awake() override;
    void Update() override;

    void Highlight();
    void ClearHighlight();
    // The background's size in canvas units.
    void SetSize(Vector2 size);
    void SetID(int value) { m_id = value; }
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent);

    bool highlighted() const { return highlighted_; }

private:
    // Finds whatever part is not set yet.
    void FindParts();
    void SetIconLook(float scale, Color color);

    int m_id = 0;
    bool highlighted_ = false;
    float popElapsed_ = -1;  // < 0: no pop running
};

}  // namespace vantor
