// The small display widgets: a sub-tree's fade, an image bar, value plates, a button's
// sound and a randomly chosen sprite.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Alpha.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_ButtonPlaySound.h"
#include "screens/widgets/GUI_SliderImage.h"
#include "screens/widgets/GUI_TextBox.h"
#include "screens/widgets/GUI_ValueUI.h"
#include "screens/widgets/RandomSprite.h"

namespace vantor {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// Runs the widgets on an engine with a fixed seed and a recording audio backend, so random choices
// repeat from run to run and played sounds can be counted.
struct Widgets : ::testing::Test {
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    void SetUp() override { Start(1); }
    void Start(std::uint64_t seed) {
        engine.reset();
        Engine::Options o;
        o.seed = seed;
        auto backend = std::make_unique<RecordingAudioBackend>([] { return 0.0; });
        // Taken before the backend is moved into the options. The engine owns it from then on, so
        // this pointer is good only until the next Start().
        audio = backend.get();
        o.audio = std::move(backend);
        engine = std::make_unique<Engine>(std::move(o));
    }
    template <class T>
    T* Under(Transform* parent, const char* name) {
        // The RectTransform goes on before the widget, so the widget finds it from the moment it
        // is added.
        GameObject* go = engine->world().CreateGameObject(name, parent);
        go->AddComponent<RectTransform>();
        return go->AddComponent<T>();
    }
    void Frame() { engine->Tick(kFrame); }
};

Color WithAlpha(float a) { return {1, 1, 1, a}; }

// The sprite has no texture, since the tests only compare which sprite object is shown.
std::shared_ptr<Sprite> Picture(const char* name) {
    return std::make_shared<Sprite>(name, nullptr, Rect{0, 0, 1, 1});
}

TEST_F(Widgets, AlphaMultipliesEveryGraphicsOwnAlphaAndRecordingAgainNeverCompounds) {
    GameObject* root = GameObject::Create("Panel");
    root->AddComponent<RectTransform>();
    Image* back = root->AddComponent<Image>();
    back->color(WithAlpha(0.8f));
    Text* label = Under<Text>(root->transform(), "Label");
    label->color(WithAlpha(1));
    Image* hidden = Under<Image>(label->transform(), "Hidden");
    hidden->color(WithAlpha(0.5f));
    hidden->gameObject()->SetActive(false);

    // Added after the colours are set, because it records each graphic's own alpha as soon as it
    // is added. That record is the base for every later fade.
    auto* fade = root->AddComponent<GUI_Alpha>();
    EXPECT_EQ(fade->alphaInfos().size(), 3u) << "inactive graphics too";
    // Each result is the recorded alpha times the fade: 0.8 x 0.5 = 0.4, 1 x 0.5 = 0.5 and 0.5 x
    // 0.5 = 0.25.
    fade->alpha(0.5f);
    EXPECT_FLOAT_EQ(back->color().a, 0.4f);
    EXPECT_FLOAT_EQ(label->color().a, 0.5f);
    EXPECT_FLOAT_EQ(hidden->color().a, 0.25f);

    // A new child is picked up with its own alpha; the others keep their first record.
    Image* added = Under<Image>(root->transform(), "Added");
    added->color(WithAlpha(0.6f));
    // The frame finds the new child, records its 0.6 and applies the fade already in force: 0.6 x
    // 0.5 = 0.3.
    Frame();
    EXPECT_EQ(fade->alphaInfos().size(), 4u);
    EXPECT_FLOAT_EQ(added->color().a, 0.3f);
    EXPECT_FLOAT_EQ(back->color().a, 0.4f) << "not 0.8 x 0.5 x 0.5";
    fade->alpha(1);
    EXPECT_FLOAT_EQ(back->color().a, 0.8f);
    EXPECT_FLOAT_EQ(added->color().a, 0.6f);

    // A destroyed graphic is skipped.
    engine->world().Destroy(label->gameObject());
    Frame();
    fade->alpha(0.25f);  // its records are still held: they are passed over
    // 0.8 x 0.25 = 0.2, again worked out from the first record and not from the current colour.
    EXPECT_FLOAT_EQ(back->color().a, 0.2f);
    Frame();
    // Four records become two, because the label's child Hidden is destroyed along with it. The
    // panel's own image and the added one remain.
    EXPECT_EQ(fade->alphaInfos().size(), 2u) << "the next frame sees one child fewer";
}

TEST_F(Widgets, ASliderImageScalesItsRecordedWidthAndKeepsItsHeight) {
    GameObject* go = GameObject::Create("Bar");
    auto* rt = go->AddComponent<RectTransform>();
    // This is the full width that the bar records, so it is set before the widget is added.
    rt->sizeDelta({400, 40});
    go->AddComponent<Image>();
    auto* bar = go->AddComponent<GUI_SliderImage>();
    struct Case {
        float value, width;
    };
    // The value is limited to 0..1 and multiplies the recorded 400: 0.25 gives 100, 1.5 stays at
    // 400 and -1 gives 0. The last case follows a width of 0 and must still reach 200, which fails
    // if the bar scales its current width.
    for (const Case c : {Case{1, 400}, Case{0.25f, 100}, Case{0, 0}, Case{1.5f, 400}, Case{-1, 0}, Case{0.5f, 200}}) {
        bar->sliderValue = c.value;
        Frame();
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, c.width) << c.value;
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, 40);
    }
    // Without an image it does nothing, and does not fail.
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<GUI_SliderImage>()->sliderValue = 0.5f;
    Frame();
}

TEST_F(Widgets, ATextBoxHidesAnEmptyIconTextAndBindsItsButton) {
    GameObject* go = GameObject::Create("Box");
    auto* box = go->AddComponent<GUI_TextBox>();
    box->SetText("12", "x3");  // nothing bound yet: skipped
    box->valueText = Under<Text>(go->transform(), "Value");
    box->iconValueText = Under<Text>(go->transform(), "IconValue");
    box->textIcon = Under<Image>(go->transform(), "Icon");
    box->SetText("1250", "x2");
    EXPECT_EQ(box->valueText->text(), "1250");
    EXPECT_EQ(box->iconValueText->text(), "x2");
    EXPECT_TRUE(box->iconValueText->gameObject()->activeSelf());
    // Leaving out the second text means an empty one, which switches the icon text's object off
    // and does not just blank it.
    box->SetText("900");
    EXPECT_EQ(box->valueText->text(), "900");
    EXPECT_FALSE(box->iconValueText->gameObject()->activeSelf());
    auto sprite = Picture("icon");
    box->SetIcon(sprite);
    EXPECT_EQ(box->textIcon->sprite(), sprite);

    int clicks = 0;
    // This listener is dropped, not kept for later: once a button is bound, one click counts 1 and
    // not 2.
    box->AddButtonListener([&](GameObject*) { ++clicks; });  // no button: nothing
    box->moreButton = Under<GUI_Button>(go->transform(), "More");
    box->AddButtonListener([&](GameObject*) { ++clicks; });
    box->moreButton->onClick.Raise();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, AValuePlateSizesItselfAndShowsOnlyTheOptionalPartsAskedFor) {
    struct Case {
        bool iconText, button, slider;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}}) {
        GameObject* go = GameObject::Create("Plate");
        // Waking is what sizes the plate, so its parts and flags must be in place before
        // SetActive(true).
        go->SetActive(false);  // parts are bound before it wakes, as a template has them
        go->AddComponent<RectTransform>();
        auto* plate = go->AddComponent<GUI_ValueUI>();
        plate->background = Under<Image>(go->transform(), "Background");
        plate->valueText = Under<Text>(go->transform(), "Value");
        plate->iconText = Under<Text>(go->transform(), "IconText");
        plate->eventButton = Under<GUI_Button>(go->transform(), "Event");
        plate->slider = Under<Slider>(go->transform(), "Slider");
        plate->showIconText = c.iconText;
        plate->showEventButton = c.button;
        plate->showSlider = c.slider;
        go->SetActive(true);
        auto size = [](Component* part) { return part->gameObject()->GetComponent<RectTransform>()->sizeDelta(); };
        // Both sizes come from one width: the background is 12 wider and the slider 20 narrower.
        // 312 and 280 therefore mean a starting width of 300. They are checked before any frame,
        // so they are set on waking.
        EXPECT_EQ(size(plate->background.get()), Vector2(312, 60));
        EXPECT_EQ(size(plate->slider.get()), Vector2(280, 40));
        // The optional parts are checked only after a frame has run, unlike the sizes above.
        Frame();
        EXPECT_EQ(plate->iconText->gameObject()->activeSelf(), c.iconText);
        EXPECT_EQ(plate->eventButton->gameObject()->activeSelf(), c.button);
        EXPECT_EQ(plate->slider->gameObject()->activeSelf(), c.slider);
        plate->SetWidth(500);
        // The same rule with 500: 500 + 12 = 512 and 500 - 20 = 480, while the heights stay as
        // they were.
        EXPECT_EQ(size(plate->background.get()), Vector2(512, 60));
        EXPECT_EQ(size(plate->slider.get()), Vector2(480, 40));
        // The setters are checked in every case, so they must also reach parts that are switched
        // off at the moment.
        plate->SetValue("7");
        plate->SetIconValue("+1");
        plate->SetSliderValue(0.75f);
        EXPECT_EQ(plate->valueText->text(), "7");
        EXPECT_EQ(plate->iconText->text(), "+1");
        EXPECT_FLOAT_EQ(plate->slider->value(), 0.75f);
        int calls = 0;
        plate->SetButtonEvent([&] { ++calls; });
        plate->eventButton->onClick.Raise();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(Widgets, AButtonWithASoundPlaysItOncePerClick) {
    GameObject* go = GameObject::Create("Button");
    go->AddComponent<RectTransform>();
    auto* button = go->AddComponent<GUI_Button>();
    auto* sound = go->AddComponent<GUI_ButtonPlaySound>();
    sound->audioClip = std::make_shared<AudioClip>("coin", 0.5f);
    button->onClick.Raise();
    EXPECT_EQ(audio->playCount("coin"), 0u) << "bound on its first frame";
    Frame();
    button->onClick.Raise();
    button->onClick.Raise();
    // Only the two clicks after the frame count. The one raised before it is not made up for
    // later.
    EXPECT_EQ(audio->playCount("coin"), 2u);

    // No clip: the button stays silent.
    GameObject* quiet = GameObject::Create("Quiet");
    auto* quietButton = quiet->AddComponent<GUI_Button>();
    quiet->AddComponent<GUI_ButtonPlaySound>();
    Frame();
    quietButton->onClick.Raise();
    EXPECT_EQ(audio->playCount("coin"), 2u);
}

TEST_F(Widgets, ARandomSpriteShowsEachOfItsSpritesAboutEquallyOften) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const char* name : {"leaf", "flower", "stone"}) sprites.push_back(Picture(name));
    std::map<Sprite*, int> shown;
    constexpr int kRuns = 600;
    // Every run uses a new object, because the sprite is picked on the component's first frame.
    // The object is destroyed afterwards so that they do not pile up.
    for (int run = 0; run < kRuns; ++run) {
        GameObject* go = GameObject::Create("Leaf");
        auto* renderer = go->AddComponent<SpriteRenderer>();
        go->AddComponent<RandomSprite>()->sprites = sprites;
        Frame();
        ++shown[renderer->sprite().get()];
        engine->world().Destroy(go);
    }
    // Exactly three keys: each sprite came up at least once, and the renderer was never left
    // without one, which would add a null key.
    ASSERT_EQ(shown.size(), 3u);
    // 600 / 3 = 200 for each sprite, so 140 to 260 is accepted. The seed is fixed, so the counts
    // are the same on each run.
    for (const auto& s : sprites) EXPECT_NEAR(shown[s.get()], kRuns / 3, 60);

    // Nothing to choose from: the renderer keeps its sprite.
    GameObject* go = GameObject::Create("Empty");
    auto* renderer = go->AddComponent<SpriteRenderer>();
    // Set before the component is added, so there is a known sprite that an empty list must leave
    // in place.
    renderer->sprite(sprites[1]);
    go->AddComponent<RandomSprite>();
    Frame();
    EXPECT_EQ(renderer->sprite(), sprites[1]);
}

}  // namespace
}  // namespace vantor
