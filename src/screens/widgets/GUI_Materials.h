#pragma once
// Greys a whole sub-tree of the UI: every image takes the grey material, every graphic turns
// white (so the grey shader shows the art's own shading rather than its tint) and every
// shadow a neutral half-black. The colours found when it wakes are put back on cancel.
// Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Component.h"

namespace vantor {

class Graphic;
class Image;
class Shadow;

// One colour to restore: a graphic's colour or a shadow's effect colour.
struct ColorInfo {
    Color defulColor = Color::white();
    Handle<Graphic> graphic;
    Handle<Shadow> shadow;
};

class GUI_Materials : public Component {
public:
    static constexpr Color kGreyShadow{0, 0, 0, 0.5f};

    bool isGray = false;
    std::vector<Handle<Image>> images;
    std::vector<ColorInfo> colorInfos;
    std::shared_ptr<Material> buttonDefulMaterial;
    std::shared_ptr<Material> buttonGrayMaterial;

    void Awake() override;

    void SetGrayShader();
    void CancelGrayShader();
    const std::shared_ptr<Material>& GetGrayShader() const { return buttonGrayMaterial; }
    const std::shared_ptr<Material>& GetDefaultShader() const { return buttonDefulMaterial; }
};

}  // namespace vantor
