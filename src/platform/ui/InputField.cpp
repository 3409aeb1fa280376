/*
 * Edits one line of UTF-8 text and mirrors it to a label, a placeholder and a caret. Typed and
 * assigned text passes through Filtered, and every change to the text, deletions included, is
 * stored by Replace. Update applies the frame's input while the field is focused, then LateUpdate
 * shows the result. The caret counts code points while the string is edited in bytes, so
 * ByteOffset converts before each insert or erase. An edit ends through DeactivateInputField,
 * which raises onEndEdit once.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace vantor {

namespace {
bool IsAsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool InputField::Accepts(char32_t cp, const std::string& current, std::size_t caret) const {
    if (cp < 0x20 || cp == 0x7F || cp == utf8::kReplacement) return false;  // one line: no control characters
    // Filtered passes the text as grown so far, so pasting "abcdef" into an empty field with limit
    // 4 keeps "abcd".
    if (characterLimit_ > 0 && utf8::Length(current) >= static_cast<std::size_t>(characterLimit_)) return false;
    switch (contentType_) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // A digit may not go in front of a leading minus: typing 3 at the start of "-5" would
            // give "3-5".
            if (cp >= '0' && cp <= '9') return !(caret == 0 && !current.empty() && current.front() == '-');
            return cp == '-' && caret == 0 && (current.empty() || current.front() != '-');
        case ContentType::Alphanumeric:
            return IsAsciiAlnum(cp);
    }
    return false;
}

// Each accepted code point is inserted at the caret and moves it on, so the next one is judged
// against the updated text; rejected ones are skipped. Inserting "a" at caret 1 of "xy" gives
// "xay" and caret 2. Decode must advance i, as the loop has no other step.
std::string InputField::Filtered(std::string_view typed, std::string base, std::size_t& caret) const {
    for (std::size_t i = 0; i < typed.size();) {
        const char32_t cp = utf8::Decode(typed, i);
        if (!Accepts(cp, base, caret)) continue;
        std::string bytes;
        utf8::Append(bytes, cp);
        base.insert(utf8::ByteOffset(base, caret), bytes);
        ++caret;
    }
    return base;
}

// The comparison comes before the move, which empties its source. Text and caret are both settled
// before the event, so a handler sees a caret within the new text.
void InputField::Replace(std::string next, bool notify) {
    const bool changed = next != text_;
    text_ = std::move(next);
    caret_ = std::min(caret_, utf8::Length(text_));
    if (changed && notify) onValueChanged.Raise(text_);
}

void InputField::text(std::string value) {
    // The text is rebuilt from empty with a throwaway caret, so the field's own caret keeps its
    // index unless the new text is shorter.
    std::size_t caret = 0;
    Replace(Filtered(value, {}, caret), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    std::size_t caret = 0;
    Replace(Filtered(value, {}, caret), false);
}

void InputField::characterLimit(int value) {
    characterLimit_ = std::max(0, value);
    // Passing the current text through the setter trims it to the new limit and raises
    // onValueChanged if that cut anything.
    text(text_);
}

void InputField::contentType(ContentType value) {
    contentType_ = value;
    // Existing text is filtered again under the new type: "a1b2" becomes "12" for IntegerNumber.
    text(text_);
}

void InputField::textComponent(Text* value) {
    textComponent_ = value;
    if (value) value->supportRichText(false);
}

void InputField::caretPosition(std::size_t index) { caret_ = std::min(index, utf8::Length(text_)); }

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    caret_ = utf8::Length(text_);
    // Blinking is timed from here, so the caret starts in its visible half.
    focusTime_ = engine().time().unscaledTime();
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so ShowCaret hides the caret and a repeated call, such as a deselect after
    // Submit, returns without raising onEndEdit again.
    focused_ = false;
    ShowCaret();
    onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ApplyEditKey(EditKey key) {
    const std::size_t length = utf8::Length(text_);
    switch (key) {
        case EditKey::Backspace:
            if (caret_ > 0) {
                std::string next = text_;
                const std::size_t from = utf8::ByteOffset(next, caret_ - 1), to = utf8::ByteOffset(next, caret_);
                next.erase(from, to - from);
                // The caret must step back before Replace clamps it. At the end of "abc" the clamp
                // alone would give 2, and a later decrement would wrongly leave 1.
                --caret_;
                Replace(std::move(next), true);
            }
            break;
        case EditKey::Delete:
            if (caret_ < length) {
                std::string next = text_;
                const std::size_t from = utf8::ByteOffset(next, caret_), to = utf8::ByteOffset(next, caret_ + 1);
                next.erase(from, to - from);
                Replace(std::move(next), true);
            }
            break;
        case EditKey::Left:
            if (caret_ > 0) --caret_;
            break;
        case EditKey::Right:
            if (caret_ < length) ++caret_;
            break;
        case EditKey::Home:
            caret_ = 0;
            break;
        case EditKey::End:
            caret_ = length;
            break;
        case EditKey::Submit:
            DeactivateInputField();
            // An onEndEdit handler may already have selected something else, so the selection is
            // cleared only if it is still this object.
            if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
                es->SetSelectedGameObject(nullptr);
            break;
    }
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    const PointerInput& in = engine().input();
    // Typed text goes in before the editing keys, so "ab" and a Backspace in one frame add just
    // "a".
    if (!in.textThisFrame().empty()) {
        std::size_t caret = caret_;
        std::string next = Filtered(in.textThisFrame(), text_, caret);
        caret_ = caret;
        Replace(std::move(next), true);
    }
    for (EditKey key : in.editKeysThisFrame()) {
        ApplyEditKey(key);
        if (!focused_) break;  // Submit ended the edit; later keys are not ours
    }
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate_ <= 0) return true;
    // At the default rate of 0.85 a blink lasts about 1.18 seconds, with the caret shown for the
    // first 0.59.
    const float period = 1.0f / caretBlinkRate_;
    return std::fmod(engine().time().unscaledTime() - focusTime_, period) < period * 0.5f;
}

void InputField::LateUpdate() {
    if (Text* t = textComponent_.get()) t->text(text_);
    if (Graphic* p = placeholder_.get()) p->enabled(text_.empty());
    ShowCaret();
}

void InputField::ShowCaret() {
    Text* label = textComponent_.get();
    if (!label) return;
    // The caret object is created on first focus, so a field that was never focused adds nothing
    // to the scene.
    if (!caretImage_ && !focused_) return;
    if (!caretImage_) {
        GameObject* go = engine().world().CreateGameObject("Caret", label->transform());
        Image* image = go->AddComponent<Image>();
        image->raycastTarget(false);
        caretImage_ = image;
    }
    Image* caret = caretImage_.get();
    caret->color(label->color());
    caret->enabled(caretVisible());
    if (!caret->enabled()) return;
    // The caret's anchor is the label's pivot, the origin of the label's rect space.
    const GeneratedText& layout = label->Layout();
    const float size = layout.fontSize > 0 ? layout.fontSize : static_cast<float>(label->fontSize());
    const Vector2 at = layout.CaretPosition(utf8::ByteOffset(text_, caret_));
    RectTransform* rt = caret->rectTransform();
    rt->SetAnchorsAndPivot(label->rectTransform()->pivot(), {0.5f, 0});
    // The pivot is the caret's bottom centre, so it is placed at the line's descent. With ascent
    // 20 and descent -5 it is 25 tall and starts 5 below the line position.
    rt->sizeDelta({std::max(2.0f, size * 0.08f), layout.ascent - layout.descent});
    rt->anchoredPosition({at.x, at.y + layout.descent});
}

}  // namespace vantor
