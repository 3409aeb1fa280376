#pragma once
// Per-child overrides for layout groups and content size fitters: leave a child out, or give
// it a minimum, preferred or flexible size. A negative value means "not set": the size comes
// from the object's own content (LayoutUtility.h), and a plain rect's current size is its
// preferred size and it takes no spare room.
#include "platform/core/Component.h"

namespace vantor {

class LayoutElement final : public Component {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void ignoreLayout(bool value) { ignoreLayout_ = value; }
    float minWidth() const { return minWidth_; }
    void minWidth(float value) { minWidth_ = value; }
    float minHeight() const { return minHeight_; }
    void minHeight(float value) { minHeight_ = value; }
    float preferredWidth() const { return preferredWidth_; }
    void preferredWidth(float value) { preferredWidth_ = value; }
    float preferredHeight() const { return preferredHeight_; }
    void preferredHeight(float value) { preferredHeight_ = value; }
    float flexibleWidth() const { return flexibleWidth_; }
    void flexibleWidth(float value) { flexibleWidth_ = value; }
    float flexibleHeight() const { return flexibleHeight_; }
    void flexibleHeight(float value) { flexibleHeight_ = value; }

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

}  // namespace vantor
