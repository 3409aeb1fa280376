/*
 * Sends and shows emoji faces by their index in _emojilist. A tap raises an event through the
 * current OnlineMatch; an incoming event passes EmojiIndex, and the matching button's picture is
 * copied to the bubble, which a coroutine hides later. Listen runs in Awake and on every Update,
 * so the panel moves to a new match object when the owner changes.
 */
#include "screens/UI_GameMessage.h"

#include <charconv>
#include <string>

#include <spdlog/spdlog.h>

#include "framework/Zarn_TweenRuntime.h"
#include "online/NetEventCode.h"
#include "online/OnlineMatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

// The face picture of an emoji button: its first child image.
Image* FacePicture(GUI_Button* button) {
    if (!button) return nullptr;
    Transform* t = button->transform();
    // Only direct children are searched; an image on the button itself is not taken for the face.
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (auto* image = t->GetChild(i)->gameObject()->GetComponent<Image>()) return image;
    return nullptr;
}

}  // namespace

std::optional<int> UI_GameMessage::EmojiIndex(std::string_view content, std::size_t listSize) {
    int value = -1;
    const char* end = content.data() + content.size();
    const auto [ptr, ec] = std::from_chars(content.data(), end, value);
    // The whole text must be consumed: with five faces "3" gives 3, while "3x", an empty text and
    // a number too big for int give nothing. "-1" and "5" do parse, but fail the range test below.
    if (content.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if (value < 0 || static_cast<std::size_t>(value) >= listSize) return std::nullopt;
    return value;
}

void UI_GameMessage::Awake() { Listen(); }

void UI_GameMessage::Listen() {
    Component* owner = OnlineMatch::owner();
    OnlineMatch* online = OnlineMatch::current();
    // Remembering the owner keeps the per-frame call from subscribing twice to the same match,
    // which would handle each emoji twice.
    if (!online || listeningTo_.get() == owner) return;
    listeningTo_ = Handle<Component>(owner);
    online->onGameEvent.Subscribe(Handle<Object>(this), [this](NetEventCode code, std::string content, int sender) {
        OnEvent(static_cast<int>(code), content, sender);
    });
}

void UI_GameMessage::Start() {
    if (GameObject* panel = _emojipanel.get()) panel->SetActive(false);
    if (GameObject* bubble = _opponentemojiobject.get()) bubble->SetActive(false);
    if (GUI_Button* b = _emojibutton.get()) b->SetNewListener([this](GameObject* go) { EmojiClick(go); });
    // The index is captured by value, so each button keeps its own position, the number that is
    // sent.
    for (std::size_t i = 0; i < _emojilist.size(); ++i)
        if (GUI_Button* b = _emojilist[i].get())
            b->SetNewListener([this, i](GameObject*) { emojilistclick(static_cast<int>(i)); });
}

// The online manager may arrive (or be replaced) after the HUD was built.
void UI_GameMessage::Update() { Listen(); }

void UI_GameMessage::EmojiClick(GameObject*) {
    if (GameObject* panel = _emojipanel.get()) panel->SetActive(!panel->activeSelf());
}

void UI_GameMessage::emojilistclick(int id) {
    if (GameObject* panel = _emojipanel.get()) panel->SetActive(false);
    if (OnlineMatch* online = OnlineMatch::current())
        online->RaiseEvent(NetEventCode::SendChatEmojiMessage, std::to_string(id));
}

void UI_GameMessage::OnEvent(int eventcode, std::string_view content, int) {
    // The subscription delivers other game events as well; only emoji messages go further.
    if (eventcode != static_cast<int>(NetEventCode::SendChatEmojiMessage)) return;
    const std::optional<int> index = EmojiIndex(content, _emojilist.size());
    if (!index) {
        // The text came over the network, so at most 16 characters of it are logged.
        spdlog::warn("emoji panel: received emoji '{}' names none of the {} faces; ignored",
                     content.substr(0, std::min<std::size_t>(content.size(), 16)), _emojilist.size());
        return;
    }
    GameObject* bubble = _opponentemojiobject.get();
    if (!bubble) return;
    bubble->SetActive(false);
    // Without this, the wait of an earlier face would hide the new one: faces at 0 s and 3 s would
    // both vanish at 5 s instead of the second staying until 8 s.
    if (pendingHide_ != 0) {
        StopCoroutine(pendingHide_);
        pendingHide_ = 0;
    }
    const Image* face = FacePicture(_emojilist[static_cast<std::size_t>(*index)].get());
    if (Image* icon = _opponentemojiicon.get(); icon && face) icon->sprite(face->sprite());
    bubble->SetActive(true);
    if (auto* pop = bubble->GetComponent<Zarn_TweenRuntime>()) pop->Play();
    pendingHide_ = StartCoroutine(DisplayMessage());
}

Routine UI_GameMessage::DisplayMessage() {
    co_await WaitForSeconds{kShowSeconds};
    // Zero means no hide is waiting, so the next face does not try to stop a routine that has
    // finished.
    pendingHide_ = 0;
    if (GameObject* bubble = _opponentemojiobject.get()) bubble->SetActive(false);
}

}  // namespace vantor
