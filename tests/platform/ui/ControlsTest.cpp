/*
 * Drives a slider, a text field and a toggle with simulated pointer, text and key input, and
 * checks both the values they hold and the objects that show them. Each scene struct builds a
 * control, wires its parts and records its change events in a vector. Input is queued first and
 * takes effect during a Tick, so a check must come after the tick that delivers it. Pointer
 * positions are window pixels while boxes are laid out in canvas units, two to a pixel, and mixing
 * the two would miss the control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Utf8.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A 400 × 40 unit slider at canvas (100, 100): window x 50..250 at 540 × 960, y 50..70.
struct SliderScene {
    SliderScene() {
        Image* background = ui.Add<Image>("slider", {100, 100}, {400, 40});
        slider = background->gameObject()->AddComponent<Slider>();
        GameObject* fillArea = ui.Box("fill area", {0, 0}, {400, 40}, background->gameObject());
        fill = ui.Add<Image>("fill", {0, 0}, {0, 0}, fillArea)->rectTransform();
        fill->Stretch();
        GameObject* handleArea = ui.Box("handle area", {0, 0}, {400, 40}, background->gameObject());
        handle = ui.Add<Image>("handle", {0, 0}, {20, 0}, handleArea)->rectTransform();
        handle->pivot({0.5f, 0.5f});
        slider->fillRect(fill);
        slider->handleRect(handle);
        slider->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
    }
    // Does not clamp: 1.4 gives 330, beyond the slider's right end at 250, which the clamping case
    // relies on.
    float WindowX(float fraction) const { return 50 + 200 * fraction; }
    // Declared before the UI so that it is destroyed after it; the subscribed callback writes here
    // through the captured scene pointer.
    std::vector<float> changes;
    UiScene ui;
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
};

}  // namespace

TEST(Slider, PressAndDragSetTheValueAlongItsDirection) {
    struct Case {
        const char* name;
        Slider::Direction direction;
        float minValue, maxValue;
        bool whole;
        float pressAt, dragTo;  // fractions of the slider's width, from the left
        float afterPress, afterDrag;
    };
    using D = Slider::Direction;
    // The expected values are in the slider's own range. Right to left, a press at 0.25 from the
    // left reads 0.75; 0.33 of 0..10 is 3.3 and rounds to 3; 0.25 of -5..5 is -5 + 2.5 = -2.5.
    const std::vector<Case> cases = {
        {"left to right", D::LeftToRight, 0, 1, false, 0.25f, 0.75f, 0.25f, 0.75f},
        {"right to left", D::RightToLeft, 0, 1, false, 0.25f, 0.75f, 0.75f, 0.25f},
        {"a range of whole numbers", D::LeftToRight, 0, 10, true, 0.33f, 0.67f, 3, 7},
        {"dragging past the end clamps", D::LeftToRight, -5, 5, false, 0.25f, 1.4f, -2.5f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliderScene s;
        s.slider->direction(c.direction);
        s.slider->minValue(c.minValue);
        s.slider->maxValue(c.maxValue);
        s.slider->wholeNumbers(c.whole);
        // Drops whatever was reported while the range was being configured, so the count below
        // covers the gesture alone.
        s.changes.clear();
        s.ui.Press({s.WindowX(c.pressAt), 60});
        s.ui.Tick();
        EXPECT_NEAR(s.slider->value(), c.afterPress, 1e-3f);
        s.ui.Move({s.WindowX(c.dragTo), 65});
        s.ui.Tick();
        EXPECT_NEAR(s.slider->value(), c.afterDrag, 1e-3f);
        s.ui.Release({s.WindowX(c.dragTo), 65});
        s.ui.Tick();
        // One change for the press and one for the drag. The release happens where the drag ended,
        // so it must not report the same value again.
        EXPECT_EQ(s.changes.size(), 2u);
        EXPECT_NEAR(s.changes.back(), c.afterDrag, 1e-3f);
    }
}

TEST(Slider, FillAndHandleFollowTheValue) {
    SliderScene s;
    s.slider->value(0.3f);
    Canvas::ForceUpdateCanvases();
    const auto fill = s.fill->GetCanvasCorners();
    EXPECT_TRUE(Near(fill[0], {100, 100}));
    // The fill ends at 100 + 0.3 × 400 = 220 and spans the slider's full height, 100 to 140.
    EXPECT_TRUE(Near(fill[2], {100 + 0.3f * 400, 140}));
    const auto handle = s.handle->GetCanvasCorners();
    EXPECT_NEAR((handle[0].x + handle[2].x) / 2, 100 + 0.3f * 400, 1e-3f);
    s.slider->SetValueWithoutNotify(0.9f);
    // Only the earlier assignment of 0.3 is in the list; the silent setter changed the value
    // without adding an entry.
    EXPECT_EQ(s.changes, std::vector<float>{0.3f});
    s.slider->interactable(false);
    s.ui.Tap({s.WindowX(0.1f), 60});
    EXPECT_NEAR(s.slider->value(), 0.9f, 1e-6f);
}

namespace {

struct FieldScene {
    FieldScene() {
        Image* box = ui.Add<Image>("field", {100, 100}, {600, 100});  // window (50, 50)..(350, 100)
        field = box->gameObject()->AddComponent<InputField>();
        label = ui.Add<Text>("text", {10, 0}, {580, 100}, box->gameObject());
        placeholder = ui.Add<Text>("placeholder", {10, 0}, {580, 100}, box->gameObject());
        placeholder->text("Name");
        field->textComponent(label);
        field->placeholder(placeholder);
        field->onValueChanged.Subscribe([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.Subscribe([this](const std::string& t) { ended.push_back(t); });
    }
    // Queues the whole string for one frame, so a field that accepts it reports a single change,
    // not one per character.
    void Type(const std::string& text) {
        ui.engine.input().QueueText(text);
        ui.Tick();
    }
    void Key(EditKey k) {
        ui.engine.input().QueueEditKey(k);
        ui.Tick();
    }
    // Before the scene: a field still being edited ends its edit while the engine shuts down.
    std::vector<std::string> changes, ended;
    UiScene ui;
    InputField* field;
    Text* label;
    Text* placeholder;
};

constexpr Vector2 kOnField{100, 75};

}  // namespace

TEST(InputField, TypingNeedsFocusAndFollowsTheContentType) {
    using T = InputField::ContentType;
    struct Case {
        const char* name;
        T type;
        int limit;
        std::string typed;
        std::string result;
    };
    // A limit of 0 means no limit. With a limit of 4, "żółwie" is cut to "żółw", which is four
    // characters but seven bytes in UTF-8. In "-12a-3.5" the letter, the second minus and the
    // point are dropped, leaving "-1235".
    const std::vector<Case> cases = {
        {"anything printable", T::Standard, 0, "Sniper <1>", "Sniper <1>"},
        {"integers keep digits and one leading minus", T::IntegerNumber, 0, "-12a-3.5", "-1235"},
        {"alphanumeric drops the rest", T::Alphanumeric, 0, "ab_c 1-2!é", "abc12"},
        {"the limit counts characters, not bytes", T::Standard, 4, "żółwie", "żółw"},
        {"no line breaks in one line", T::Standard, 0, "a\nb\tc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene s;
        s.field->contentType(c.type);
        s.field->characterLimit(c.limit);
        // Text typed without focus must be discarded, not held back: if it were kept, it would
        // turn up in the result after the tap below.
        s.Type("ignored");
        EXPECT_EQ(s.field->text(), "") << "not focused yet";
        s.ui.Tap(kOnField);
        ASSERT_TRUE(s.field->isFocused());
        s.Type(c.typed);
        EXPECT_EQ(s.field->text(), c.result);
        EXPECT_EQ(s.label->text(), c.result) << "shown in the label";
        EXPECT_EQ(s.field->caretPosition(), utf8::Length(c.result));
        // With rich text off, typed angle brackets such as "<1>" show as plain characters instead
        // of being read as markup.
        EXPECT_FALSE(s.label->supportRichText());
    }
}

TEST(InputField, EditingKeysMoveTheCaretAndEditAroundIt) {
    FieldScene s;
    s.ui.Tap(kOnField);
    s.Type("héllo");
    // Typing leaves the caret at 5; two steps left put it at 3, so Backspace removes the character
    // at index 2 and the caret ends at 2, right after the "é".
    s.Key(EditKey::Left);
    s.Key(EditKey::Left);
    s.Key(EditKey::Backspace);  // the 'l' before the caret
    EXPECT_EQ(s.field->text(), "hélo");
    EXPECT_EQ(s.field->caretPosition(), 2u);
    s.Key(EditKey::Backspace);
    EXPECT_EQ(s.field->text(), "hlo") << "a two-byte character goes as one";
    s.Key(EditKey::Home);
    s.Key(EditKey::Delete);
    EXPECT_EQ(s.field->text(), "lo");
    s.Key(EditKey::End);
    s.Type("!");
    EXPECT_EQ(s.field->text(), "lo!");
    // One entry per edit. Moving the caret with Left, Home or End changes no text and so adds
    // nothing.
    EXPECT_EQ(s.changes, (std::vector<std::string>{"héllo", "hélo", "hlo", "lo", "lo!"}));
    EXPECT_TRUE(s.ended.empty());
}

TEST(InputField, EditEndsOnSubmitOrAPressElsewhere) {
    struct Case {
        const char* name;
        bool submit;
    };
    for (const Case c : {Case{"submit key", true}, Case{"press outside", false}}) {
        SCOPED_TRACE(c.name);
        FieldScene s;
        s.ui.Tap(kOnField);
        EXPECT_TRUE(s.placeholder->enabled()) << "an empty field shows its placeholder, focused or not";
        s.Type("42");
        EXPECT_FALSE(s.placeholder->enabled());
        if (c.submit)
            s.Key(EditKey::Submit);
        else
            s.ui.Tap({500, 900});
        EXPECT_FALSE(s.field->isFocused());
        EXPECT_EQ(s.ended, std::vector<std::string>{"42"});
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
        s.Type("7");
        EXPECT_EQ(s.field->text(), "42");
        // Gives a second end event the chance to appear; the edit must end exactly once, even
        // after more typing.
        s.ui.Tick();
        EXPECT_EQ(s.ended.size(), 1u);
    }
}

TEST(InputField, CaretBlinksAtTheInsertionPoint) {
    FieldScene s;
    s.field->caretBlinkRate(1);  // half a second on, half off
    s.ui.Tap(kOnField);
    s.Type("ab");
    s.Key(EditKey::Left);
    Transform* caretObject = s.label->transform()->Find("Caret");
    ASSERT_NE(caretObject, nullptr);
    auto* caret = caretObject->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(caret->enabled());
    Canvas::ForceUpdateCanvases();
    const auto corners = caret->rectTransform()->GetCanvasCorners();
    const float x = (corners[0].x + corners[3].x) / 2;
    const GeneratedText& layout = s.label->Layout();
    // The corner minus the rect's own minimum is the label's pivot in canvas space. Character
    // positions count from there, so adding one gives a canvas x that can be compared with the
    // caret's middle.
    const Vector2 labelOrigin = s.label->rectTransform()->GetCanvasCorners()[0] -
                                Vector2(s.label->rectTransform()->rect().x, s.label->rectTransform()->rect().y);
    EXPECT_NEAR(x, labelOrigin.x + layout.characters.at(1).x, 1e-3f) << "between 'a' and 'b'";
    EXPECT_FALSE(caret->raycastTarget());
    for (int i = 0; i < 15; ++i) s.ui.Tick();  // 0.5 s later
    EXPECT_FALSE(caret->enabled());
    s.Key(EditKey::Submit);
    EXPECT_FALSE(caret->enabled());
}

TEST(Toggle, TapFlipsTheValueAndTheCheckmark) {
    UiScene ui;
    Image* box = ui.Add<Image>("toggle", {100, 100}, {100, 100});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = ui.Add<Image>("check", {0, 0}, {100, 100}, box->gameObject());
    toggle->graphic(check);
    std::vector<bool> values;
    toggle->onValueChanged.Subscribe([&](bool on) { values.push_back(on); });
    // The toggle starts switched on, so the first tap turns it off and hides the checkmark.
    ui.Tap({75, 75});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    ui.Tap({75, 75});
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}
