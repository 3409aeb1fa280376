#pragma once
// The emoji panel of an online match: the HUD's emoji button opens and closes a panel of
// emoji faces; a tap sends the face's index to the opponent (event 176) and closes the panel.
// The opponent's faces show in a bubble by the opponent's name for 5 s, a new one restarting
// the 5 s; an index that is not a whole number naming one of the faces is ignored. The local
// player's own face is not shown here. Thread: main thread only.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameObject;
class GUI_Button;
class Image;

class UI_GameMessage final : public Component {
public:
    static constexpr float kShowSeconds = 5;

    Handle<GUI_Button> _emojibutton;
    Handle<GameObject> _emojipanel;
    // One button per face, its face picture in a child image.
    std::vector<Handle<GUI_Button>> _emojilist;
    Handle<GameObject> _opponentemojiobject;
    Handle<Image> _opponentemojiicon;

    // The index an event's content names, when it is a decimal whole number within the list.
    static std::optional<int> EmojiIndex(std::string_view content, std::size_t listSize);

    void Awake() override;
    void Start() override;
    void Update() override;

    void EmojiClick(GameObject* go);
    void emojilistclick(int id);
    void OnEvent(int eventcode, std::string_view content, int senderid);

private:
    Routine DisplayMessage();
    // Follows the online manager currently registered; events are bound to this panel's life.
    void Listen();

    Handle<Component> listeningTo_;
    RoutineId pendingHide_ = 0;
};

}  // namespace vantor
