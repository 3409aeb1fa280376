#pragma once
// One marquee lamp: an image that shows its lit or its dark sprite at the sprite's native
// size. A lamp without an image, or without the sprite asked for, keeps what it shows.
// Thread: main thread only.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Image;

class GUI_Milight final : public Component {
public:
    std::shared_ptr<Sprite> openSprite;
    std::shared_ptr<Sprite> closeSprite;
    Handle<Image> image;

    void Awake() override;

    void Open();
    void Close();
    void SetLightOff(bool off) { off ? Close() : Open(); }
    // Whether the last Open / Close lit it.
    bool isOpen() const { return open_; }

private:
    void Show(const std::shared_ptr<Sprite>& sprite);
    bool open_ = false;
};

}  // namespace vantor
