/*
 * Switches a sub-tree between its own look and a grey one. Awake records the images, the colours
 * and the two materials; SetGrayShader and CancelGrayShader then work from those lists alone, and
 * isGray makes a repeated call do nothing. Widgets added after Awake are not in the lists and keep
 * their look.
 */
#include "screens/widgets/GUI_Materials.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"

namespace vantor {

void GUI_Materials::Awake() {
    GameObject* go = gameObject();
    for (Image* image : go->GetComponentsInChildren<Image>(true)) images.emplace_back(image);
    // Each entry fills one of its two handles, the graphic or the shadow, and the loops below use
    // that to tell which kind of colour to write.
    for (Graphic* graphic : go->GetComponentsInChildren<Graphic>(true))
        colorInfos.push_back(ColorInfo{graphic->color(), Handle<Graphic>(graphic), {}});
    // Outline derives from Shadow, so outlined labels are recorded here too.
    for (Shadow* shadow : go->GetComponentsInChildren<Shadow>(true))
        colorInfos.push_back(ColorInfo{shadow->effectColor(), {}, Handle<Shadow>(shadow)});
    Resources& resources = engine().resources();
    if (!buttonDefulMaterial) buttonDefulMaterial = resources.Load<Material>(Graphic::kDefaultMaterialName);
    if (!buttonGrayMaterial) buttonGrayMaterial = resources.Load<Material>(Graphic::kGreyMaterialName);
}

void GUI_Materials::SetGrayShader() {
    if (isGray) return;
    for (auto& image : images) {
        // Handles can become empty after Awake, when an image is destroyed, so each is tested
        // before use.
        if (!image) continue;
        image->material(buttonGrayMaterial);
        image->grey(true);
    }
    for (auto& info : colorInfos) {
        if (info.graphic) info.graphic->color(Color::white());
        if (info.shadow) info.shadow->effectColor(kGreyShadow);
    }
    isGray = true;
}

void GUI_Materials::CancelGrayShader() {
    if (!isGray) return;
    for (auto& image : images) {
        if (!image) continue;
        image->material(buttonDefulMaterial);
        image->grey(false);
    }
    for (auto& info : colorInfos) {
        // Puts back the colour recorded in Awake, so a colour given to the graphic since then is
        // lost after a grey and cancel.
        if (info.graphic) info.graphic->color(info.defulColor);
        if (info.shadow) info.shadow->effectColor(info.defulColor);
    }
    isGray = false;
}

}  // namespace vantor
