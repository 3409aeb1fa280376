#pragma once
// A one-line text entry. A tap focuses it (a press elsewhere, or Submit, ends the edit and
// raises onEndEdit); while focused it takes the frame's typed text and editing keys from
// PointerInput. characterLimit counts code points (0: no limit); contentType filters what is
// typed: Standard (any printable), IntegerNumber (digits, one leading '-'), Alphanumeric
// (ASCII letters and digits). The text shows in textComponent (rich text off there, so a
// typed '<' stays a '<'), the placeholder only while the text is empty, and a blinking caret
// after the caretPosition-th code point while focused.
#include <cstddef>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/PointerInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace vantor {

class InputField final : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, Alphanumeric };

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filtered and cut to the limit like typing; raises onValueChanged when it changes.
    void text(std::string value);
    void SetTextWithoutNotify(std::string value);

    Text* textComponent() const { return textComponent_.get(); }
    void textComponent(Text* value);
    Graphic* placeholder() const { return placeholder_.get(); }
    void placeholder(Graphic* value) { placeholder_ = value; }
    int characterLimit() const { return characterLimit_; }
    void characterLimit(int value);
    ContentType contentType() const { return contentType_; }
    void contentType(ContentType value);
    float caretBlinkRate() const { return caretBlinkRate_; }
    void caretBlinkRate(float blinksPerSecond) { caretBlinkRate_ = blinksPerSecond; }

    bool isFocused() const { return focused_; }
    std::size_t caretPosition() const { return caret_; }
    void caretPosition(std::size_t codepointIndex);
    // True while the caret is drawn (focused, in the visible half of a blink).
    bool caretVisible() const;

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDeselect() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    std::string Filtered(std::string_view typed, std::string base, std::size_t& caret) const;
    bool Accepts(char32_t cp, const std::string& current, std::size_t caret) const;
    void Replace(std::string next, bool notify);
    void ApplyEditKey(EditKey key);
    void ShowCaret();

    std::string text_;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<Image> caretImage_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    float caretBlinkRate_ = 0.85f;
    bool focused_ = false;
    std::size_t caret_ = 0;
    float focusTime_ = 0;
};

}  // namespace vantor
