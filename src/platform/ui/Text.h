#pragma once
// A user-interface label. The text may carry <color=...> rich-text tags; the renderer parses
// them when drawing.
#include <string>

#include "platform/ui/Graphic.h"

namespace vantor {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void text(std::string value) { text_ = std::move(value); }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value; }

private:
    std::string text_;
    int fontSize_ = 14;
};

}  // namespace vantor
