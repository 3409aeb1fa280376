/*
 * Lays the string out into glyph quads and keeps the result until an input to the layout changes.
 * Layout and PopulateMesh both go through LayoutAt, which resolves the font, compares the cache
 * key and regenerates if needed. The preferred sizes run the generator separately and leave the
 * cache alone. Colours are applied when the mesh is filled, so a fade needs no new layout.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

// The inputs of the cached layout. A new setting that shapes the text must be compared in Matches
// too, or changing it would leave the old layout showing.
struct Text::CacheKey {
    std::string text;
    Font* font = nullptr;
    TextGenerationSettings settings;
    std::shared_ptr<Texture> atlas;

    bool Matches(const std::string& t, const TextGenerationSettings& s) const {
        const TextGenerationSettings& o = settings;
        return t == text && s.font == font && s.fontSize == o.fontSize && s.lineSpacing == o.lineSpacing &&
               s.alignment == o.alignment && s.horizontalOverflow == o.horizontalOverflow &&
               s.verticalOverflow == o.verticalOverflow && s.richText == o.richText && s.bestFit == o.bestFit &&
               s.minSize == o.minSize && s.maxSize == o.maxSize && s.rect == o.rect &&
               s.pixelsPerUnit == o.pixelsPerUnit;
    }
};

Text::Text() : fontPath_(Font::defaultPath()) {}
// Defined here because destroying the unique_ptr needs CacheKey to be complete.
Text::~Text() = default;

// A failed load is remembered as well, so the same path isn't tried again on each call; changing
// fontPath allows another attempt.
Font* Text::ResolveFont() {
    if (font_) return font_.get();
    if (!loadTried_ || loadedPath_ != fontPath_) {
        loaded_ = Font::Load(fontPath_);
        loadedPath_ = fontPath_;
        loadTried_ = true;
    }
    return loaded_.get();
}

TextGenerationSettings Text::Settings(Font* font, float pixelsPerUnit) const {
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = static_cast<float>(fontSize_);
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontal_;
    s.verticalOverflow = vertical_;
    s.richText = richText_;
    s.color = Color::white();  // untagged glyphs take the label's colour when drawn
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    if (const RectTransform* rt = rectTransform()) s.rect = rt->rect();
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

const GeneratedText& Text::LayoutAt(float pixelsPerUnit) {
    Font* font = ResolveFont();
    if (!font) {
        cache_ = {};
        cacheKey_.reset();
        return cache_;
    }
    const TextGenerationSettings s = Settings(font, pixelsPerUnit);
    // A grown atlas is a new texture: lay out again so this label joins the others on it.
    const bool atlasMoved =
        cacheKey_ && cache_.texture &&
        font->Atlas(TextGenerator::AtlasPixelSize(cache_.fontSize, pixelsPerUnit)).texture() != cache_.texture;
    if (!cacheKey_ || atlasMoved || !cacheKey_->Matches(text_, s)) {
        cache_ = TextGenerator::Generate(text_, s);
        cacheKey_ = std::make_unique<CacheKey>(CacheKey{text_, font, s, cache_.texture});
    }
    return cache_;
}

const GeneratedText& Text::Layout() {
    const Canvas* c = canvas();
    return LayoutAt(c ? c->scaleFactor() : 1.0f);
}

// Measured at scale 1 with wrapping, truncation and best fit off, so the result is for fontSize_
// itself.
float Text::preferredWidth() {
    Font* font = ResolveFont();
    if (!font) return 0;
    TextGenerationSettings s = Settings(font, 1);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    s.emitGlyphs = false;
    return TextGenerator::Generate(text_, s).extent.x;
}

// Horizontal overflow stays as set, so a wrapping label is measured at its rect's current width;
// settle the width before asking for the height.
float Text::preferredHeight() {
    Font* font = ResolveFont();
    if (!font) return 0;
    TextGenerationSettings s = Settings(font, 1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    s.emitGlyphs = false;
    return TextGenerator::Generate(text_, s).extent.y;
}

// Does no layout itself: this is the texture of the last LayoutAt.
std::shared_ptr<Texture> Text::mainTexture() const { return cache_.texture; }

void Text::PopulateMesh(UiMesh& mesh, const UiMeshContext& context) {
    const GeneratedText& g = LayoutAt(context.canvasScale);
    const Color base = drawColor();
    const Color tint = transitionTint();
    for (const GeneratedGlyph& q : g.glyphs) {
        Color c = base;
        // A tagged glyph skips the label's own rgb but still takes the transition tint, and its
        // alpha is scaled by the label's: 1 with 0.5 gives 0.5.
        if (q.tagged) c = {q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * base.a};
        mesh.AddQuad(q.min, q.max, q.uvMin, q.uvMax, c);
    }
}

}  // namespace vantor
