/*
 * Warns the player while progress isn't being saved. The notice component sits on the canvas
 * object, which survives scene loads, and Build hangs the visible card beneath it. Each Update
 * polls the preference store's state and calls Show only when it differs from the last one
 * handled, so text and visibility change on transitions rather than every frame. Hiding switches
 * off the card alone, leaving the notice's own object active to keep polling.
 */
#include "content/StorageNotice.h"

#include "screens/widgets/UiKit.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vantor {

using namespace ui;

StorageNotice* StorageNotice::Create() {
    Transform* canvas = CreateCanvas("StorageNotice", kSortingOrder);
    Engine::current().world().DontDestroyOnLoad(canvas->gameObject());
    auto* notice = canvas->gameObject()->AddComponent<StorageNotice>();
    notice->Build();
    return notice;
}

void StorageNotice::Build() {
    // A dark card across the top, clear of the top bar's touch targets below it.
    RectTransform* card = UiBox("Banner", transform(), {0.5f, 1.0f}, {1032, 216}, {0, -24});
    auto* face = card->gameObject()->AddComponent<Image>();
    face->color({0.72f, 0.16f, 0.12f, 0.96f});
    if (auto sprite = PanelSprite("UI/Panel/panel_dark")) {
        face->sprite(std::move(sprite));
        face->type(Image::Type::Sliced);
        face->color({1.0f, 0.55f, 0.5f, 1.0f});  // the dark panel warmed to a warning red
    }
    face->raycastTarget(false);  // a warning, not a wall: taps reach the screen below
    RectTransform* inset = UiBox("Inset", card->transform(), {0.5f, 0.5f}, {960, 168}, {0, 0});
    Text* text = Label("Message", inset->transform(), "", 44, Color::white());
    text->horizontalOverflow(HorizontalWrapMode::Wrap);
    text->resizeTextForBestFit(true);
    text->resizeTextMinSize(28);
    text->resizeTextMaxSize(44);
    message_ = text;
    banner_ = card->gameObject();
    // Starts hidden to agree with shownState_, which starts as Saved: while saving works, Update
    // sees no change and would never hide a visible card.
    card->gameObject()->SetActive(false);
}

bool StorageNotice::shown() const { return banner_ && banner_->activeSelf(); }
const Text* StorageNotice::message() const { return message_.get(); }

void StorageNotice::Update() {
    const StorageState state = engine().prefs().state();
    if (state != shownState_) Show(state);
}

void StorageNotice::Show(StorageState state) {
    // Recorded before the handle check, so a missing banner isn't retried every frame.
    shownState_ = state;
    if (!banner_ || !message_) return;
    message_->text(StorageProblemText(state));
    banner_->SetActive(state != StorageState::Saved);
}

}  // namespace vantor
