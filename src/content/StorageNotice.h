#pragma once
// A banner over every scene while the player's progress is not being saved (the file is
// held by another program, the disk refuses writes, or no file can be kept at all). It
// lives for the whole run and hides itself again once everything is on disk.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/prefs/PreferenceStore.h"

namespace vantor {

class GameObject;
class Text;

class StorageNotice final : public Component {
public:
    // Above every screen the game builds.
    static constexpr int kSortingOrder = 1000;

    // Makes the banner's object (kept across scene loads) and returns its notice.
    static StorageNotice* Create();

    bool shown() const;
    const Text* message() const;

    void Update() override;

private:
    void Build();
    void Show(StorageState state);

    Handle<GameObject> banner_;
    Handle<Text> message_;
    StorageState shownState_ = StorageState::Saved;
};

}  // namespace vantor
