/*
 * Checks how a button passes clicks on and how its grey state blocks them. The fixture builds a
 * button with a face image and a caption child, and raises onClick directly instead of sending
 * pointer input. Count() supplies a handler that records the number of clicks and the object it
 * was given.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {
namespace {

struct ButtonFixture : ::testing::Test {
    Engine engine;
    GUI_Button* button = nullptr;
    Image* face = nullptr;
    void SetUp() override {
        GameObject* go = GameObject::Create("Play");
        face = go->AddComponent<Image>();
        GameObject* caption = engine.world().CreateGameObject("Text", go->transform());
        caption->AddComponent<Text>();
        button = go->AddComponent<GUI_Button>();
        // The grey checks look at this image, so it has to be the button's target graphic.
        button->targetGraphic(face);
    }
    int clicks = 0;
    GameObject* clicked = nullptr;
    GUI_Button::OnGUI_ButtonEventClick Count() {
        return [this](GameObject* go) {
            ++clicks;
            clicked = go;
        };
    }
};

TEST_F(ButtonFixture, AClickReachesTheOneHandlerWithTheButtonsObject) {
    int oldCalls = 0;
    button->SetNewListener([&](GameObject*) { ++oldCalls; });
    button->SetNewListener(Count());
    button->onClick.Raise();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(oldCalls, 0) << "a new listener replaces the old one";
    EXPECT_EQ(clicked, button->gameObject());
}

TEST_F(ButtonFixture, AGreyButtonIgnoresClicksUntilItIsRestored) {
    button->SetNewListener(Count());
    button->SetGrayShader();
    EXPECT_TRUE(face->grey());
    button->onClick.Raise();
    EXPECT_EQ(clicks, 0);
    button->CancelGrayShader();
    EXPECT_FALSE(face->grey());
    button->onClick.Raise();
    EXPECT_EQ(clicks, 1);

    // SetActive on the button does two things: it hides or shows the object and sets or clears the
    // grey state. The listener survives both, so the last click still counts.
    button->SetActive(false);
    EXPECT_FALSE(button->gameObject()->activeSelf());
    EXPECT_TRUE(button->isGray());
    button->SetActive(true);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_FALSE(button->isGray());
    button->onClick.Raise();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonFixture, TheCaptionIsTheFirstTextUnderTheButton) {
    button->SetText("NEXT");
    // Nothing in the fixture assigns buttonText, so the button has to find the caption by itself.
    ASSERT_TRUE(button->buttonText);
    EXPECT_EQ(button->buttonText->text(), "NEXT");
}

}  // namespace
}  // namespace vantor
