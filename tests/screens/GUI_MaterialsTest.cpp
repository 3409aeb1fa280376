/*
 * Checks that greying a panel changes its pictures, captions and outlines together, and that
 * cancelling brings back each one's own colour. The fixture gives every graphic a distinct colour
 * before adding the component. The isGray flag ties the two calls together: a cancel restores
 * colours only while the look is grey.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Materials.h"

namespace vantor {
namespace {

// A panel with a tinted picture and an outlined caption below it.
struct MaterialsFixture : ::testing::Test {
    Engine engine;
    Image* picture = nullptr;
    Text* caption = nullptr;
    Outline* outline = nullptr;
    GUI_Materials* materials = nullptr;
    // None of the three colours is white, the colour greying gives to pictures and texts, so a
    // missed restore shows up. The rim's 0.9 alpha checks that transparency comes back too.
    static constexpr Color kTint{0.2f, 0.6f, 0.9f, 1};
    static constexpr Color kCaption{1, 0.8f, 0.2f, 1};
    static constexpr Color kRim{0.1f, 0.1f, 0.3f, 0.9f};

    void SetUp() override {
        GameObject* go = GameObject::Create("Panel");
        picture = go->AddComponent<Image>();
        picture->color(kTint);
        GameObject* child = engine.world().CreateGameObject("Caption", go->transform());
        caption = child->AddComponent<Text>();
        caption->color(kCaption);
        outline = child->AddComponent<Outline>();
        outline->effectColor(kRim);
        materials = go->AddComponent<GUI_Materials>();
    }
};

TEST_F(MaterialsFixture, GreyingWhitensTheSubTreeAndCancelPutsEveryColourBack) {
    // The caption also draws, but only Image components count here, so the list holds one entry.
    ASSERT_EQ(materials->images.size(), 1u);
    materials->SetGrayShader();
    EXPECT_TRUE(materials->isGray);
    EXPECT_TRUE(picture->grey());
    EXPECT_EQ(picture->material(), materials->GetGrayShader());
    EXPECT_EQ(picture->color(), Color::white());
    EXPECT_EQ(caption->color(), Color::white());
    EXPECT_EQ(outline->effectColor(), GUI_Materials::kGreyShadow);

    materials->CancelGrayShader();
    EXPECT_FALSE(materials->isGray);
    EXPECT_FALSE(picture->grey());
    EXPECT_EQ(picture->material(), materials->GetDefaultShader());
    EXPECT_EQ(picture->color(), kTint);
    EXPECT_EQ(caption->color(), kCaption);
    EXPECT_EQ(outline->effectColor(), kRim);
}

TEST_F(MaterialsFixture, CancellingALookThatIsNotGreyLeavesLaterColoursAlone) {
    materials->SetGrayShader();
    materials->CancelGrayShader();
    // A screen recolours its picture afterwards; a stray second cancel must not undo it.
    picture->color(Color{1, 0, 0, 1});
    // The look is no longer grey, so this call must do nothing; restoring again would bring kTint
    // back over the red.
    materials->CancelGrayShader();
    EXPECT_EQ(picture->color(), (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace vantor
