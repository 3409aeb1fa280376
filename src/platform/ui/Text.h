#pragma once
// A user-interface label. The text may carry <color=...> rich-text tags (RichTextParser.h);
// a tag's colour replaces the label's, its alpha is multiplied by the label's so fades still
// fade it. Layout is TextGenerator's (wrapping, alignment, best fit, truncation); the font
// is DejaVu Sans unless fontPath or font say otherwise, and a font that cannot be read makes
// the label draw nothing (logged once).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextGenerator.h"

namespace vantor {

class Font;

class Text : public Graphic {
public:
    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    void text(std::string value) { text_ = std::move(value); }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value; }

    // An explicit font wins over fontPath.
    const std::shared_ptr<Font>& font() const { return font_; }
    void font(std::shared_ptr<Font> value) { font_ = std::move(value); }
    const std::string& fontPath() const { return fontPath_; }
    void fontPath(std::string value) { fontPath_ = std::move(value); }

    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor value) { alignment_ = value; }
    HorizontalWrapMode horizontalOverflow() const { return horizontal_; }
    void horizontalOverflow(HorizontalWrapMode value) { horizontal_ = value; }
    VerticalWrapMode verticalOverflow() const { return vertical_; }
    void verticalOverflow(VerticalWrapMode value) { vertical_ = value; }
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float value) { lineSpacing_ = value; }
    bool supportRichText() const { return richText_; }
    void supportRichText(bool value) { richText_ = value; }
    bool resizeTextForBestFit() const { return bestFit_; }
    void resizeTextForBestFit(bool value) { bestFit_ = value; }
    int resizeTextMinSize() const { return minSize_; }
    void resizeTextMinSize(int value) { minSize_ = value; }
    int resizeTextMaxSize() const { return maxSize_; }
    void resizeTextMaxSize(int value) { maxSize_ = value; }

    // The label laid out in its rect at the canvas's current scale (cached until something
    // that shapes it changes). Empty when the font cannot be read.
    const GeneratedText& Layout();
    // The size the text needs on one line per paragraph, unwrapped.
    float preferredWidth();
    float preferredHeight();

    std::shared_ptr<Texture> mainTexture() const override;
    bool alphaOnlyTexture() const override { return true; }
    void PopulateMesh(UiMesh& mesh, const UiMeshContext& context) override;

private:
    Font* ResolveFont();
    TextGenerationSettings Settings(Font* font, float pixelsPerUnit) const;
    const GeneratedText& LayoutAt(float pixelsPerUnit);

    std::string text_;
    int fontSize_ = 14;
    std::shared_ptr<Font> font_;
    std::string fontPath_;
    std::shared_ptr<Font> loaded_;
    std::string loadedPath_;
    bool loadTried_ = false;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool richText_ = true;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;

    struct CacheKey;
    std::unique_ptr<CacheKey> cacheKey_;
    GeneratedText cache_;
};

}  // namespace vantor
