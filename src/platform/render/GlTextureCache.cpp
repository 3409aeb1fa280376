/*
 * Turns textures, sprites and render textures into GL names ready to draw with, uploading only
 * when something changed. Init must run on a current context first, because the white and checker
 * textures it makes are the fallbacks of the lookups. A lookup finds or resets the cached entry
 * for an object's address, then either uploads pixels with their smaller levels or rebuilds a
 * framebuffer. The entries hold weak references, so the cache keeps no texture alive, and
 * PurgeDead must be called to free what dead ones leave behind. The set of mipmapped names is
 * shared by uploads and BindClamped, which picks its sampler from it.
 */
#include "platform/render/GlTextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <spdlog/spdlog.h>
#include <vector>

#include "platform/render/ImageIo.h"

namespace vantor {

// Release makes GL calls, so the context must still be current when the cache is destroyed.
GlTextureCache::~GlTextureCache() { Release(); }

void GlTextureCache::Init() {
    const std::uint8_t one[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, 4, one, false, false);
    // Magenta and black squares: impossible to mistake for art.
    std::vector<std::uint8_t> checker(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &checker[static_cast<std::size_t>((y * 16 + x) * 4)];
            // Squares are 4 texels wide: (5, 2) gives 1 + 0, odd, so black; (5, 4) gives 1 + 1,
            // even, so magenta.
            const bool on = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    placeholder_ = MakeTexture(16, 16, 4, checker.data(), false, true);

    glGenSamplers(1, &clampMipmapped_);
    glGenSamplers(1, &clampPlain_);
    // Two samplers are needed because a mipmapping filter on a texture that lacks its smaller
    // levels, such as a render target, makes it incomplete and it samples as black.
    for (GLuint sampler : {clampMipmapped_, clampPlain_}) {
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, sampler == clampMipmapped_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void GlTextureCache::Release() {
    // Entries go before the built-in textures because Delete compares against placeholder_, which
    // must still hold its name here.
    for (auto& [key, t] : textures_) Delete(t);
    textures_.clear();
    const GLuint own[] = {white_, placeholder_};
    glDeleteTextures(2, own);
    white_ = placeholder_ = 0;
    glDeleteSamplers(1, &clampMipmapped_);
    glDeleteSamplers(1, &clampPlain_);
    clampMipmapped_ = clampPlain_ = 0;
    mipmapped_.clear();
    reported_.clear();
}

GLuint GlTextureCache::MakeTexture(int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest) {
    GLuint t = 0;
    glGenTextures(1, &t);
    Upload(t, w, h, channels, pixels, mipmaps, nearest);
    return t;
}

void GlTextureCache::Upload(GLuint t, int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest,
                            TextureWrapMode wrap, int maxLevels) {
    glBindTexture(GL_TEXTURE_2D, t);
    // Updated on each upload, since the same GL name may be filled again with a different mipmap
    // setting.
    if (mipmaps)
        mipmapped_.insert(t);
    else
        mipmapped_.erase(t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 texels wide
    // would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto level = [&](int lod, int lw, int lh, const std::uint8_t* data) {
        if (channels == 1)
            glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, lw, lh, 0, GL_RED, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    };
    level(0, w, h, pixels);
    int levels = 1;
    if (mipmaps) {
        // Box-filtered on the CPU: a software GL compiles a blit program on the first
        // glGenerateMipmap, which costs a tenth of a second at start-up.
        std::vector<std::uint8_t> prev(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(channels));
        std::vector<std::uint8_t> next;
        int pw = w, ph = h;
        // Halves until both sides are 1 or the level limit is reached: 8x2 gives 4x1, 2x1 and 1x1,
        // four levels in all, while maxLevels 2 stops after 4x1.
        while ((pw > 1 || ph > 1) && (maxLevels <= 0 || levels < maxLevels)) {
            const int nw = std::max(1, pw / 2), nh = std::max(1, ph / 2);
            next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * static_cast<std::size_t>(channels), 0);
            // The clamp matters once one side has shrunk to 1: row 2 * 0 + 1 does not exist then,
            // so row 0 is read twice.
            const auto at = [&](int sx, int sy) {
                return &prev[(static_cast<std::size_t>(std::min(ph - 1, sy)) * static_cast<std::size_t>(pw) +
                              static_cast<std::size_t>(std::min(pw - 1, sx))) * static_cast<std::size_t>(channels)];
            };
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x) {
                    const std::uint8_t* q[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)};
                    std::uint8_t* out = &next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) *
                                              static_cast<std::size_t>(channels)];
                    // Colour is averaged by coverage: the colour under a transparent texel
                    // (black, as SVG rasterisers leave it) must not darken an edge that
                    // shrinks into it.
                    const int alpha = channels == 4 ? q[0][3] + q[1][3] + q[2][3] + q[3][3] : 0;
                    for (int c = 0; c < channels; ++c) {
                        int sum = 0;
                        if (channels == 4 && c < 3 && alpha > 0) {
                            for (const std::uint8_t* p : q) sum += p[c] * p[3];
                            // One opaque texel of red 200 beside three clear black ones gives (200
                            // * 255 + 127) / 255 = 200, where a plain average would give 50.
                            // Adding half the divisor rounds to nearest.
                            out[c] = static_cast<std::uint8_t>((sum + alpha / 2) / alpha);
                        } else {
                            // Alpha itself, one-channel data and blocks that are wholly
                            // transparent take the plain average; for the last of these the
                            // weighted form would divide by zero.
                            for (const std::uint8_t* p : q) sum += p[c];
                            out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
                        }
                    }
                }
            level(levels++, nw, nh, next.data());
            // The level just made becomes the source of the next one; the old buffer is resized
            // and cleared by assign.
            prev.swap(next);
            pw = nw;
            ph = nh;
        }
    }
    // GL expects levels down to 1x1 unless told otherwise, so a chain cut short by maxLevels would
    // count as incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    nearest ? GL_NEAREST : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrapping = wrap == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapping);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapping);
}

void GlTextureCache::Report(const Texture& t, const std::string& why) {
    // The key decides what counts as the same problem: textures without a file that share a name
    // are logged once between them, whatever the reason.
    const std::string key = t.file().empty() ? "texture '" + t.name() + "'" : t.file().string();
    if (reported_.insert(key).second)
        spdlog::warn("{}: {}; drawing a placeholder", key, why);
}

// Frees the GL objects; which texture the entry belongs to stays.
void GlTextureCache::Delete(Entry& t) {
    // The checker is shared by the whole cache, so an entry must not delete it.
    if (t.texture && t.texture != placeholder_) {
        mipmapped_.erase(t.texture);
        glDeleteTextures(1, &t.texture);
    }
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.texture = t.fbo = t.depth = 0;
    t.width = t.height = 0;
}

// Keeps a render texture's framebuffer in step with its size.
void GlTextureCache::EnsureTarget(Entry& g, const RenderTexture& rt) {
    const int w = std::max(1, rt.width()), h = std::max(1, rt.height());
    // Called on each lookup, so an unchanged size has to cost nothing.
    if (g.fbo && g.width == w && g.height == h) return;
    Delete(g);
    g.width = w;
    g.height = h;
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    if (rt.depth() > 0) {
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        // Up to 16 requested bits get a 16-bit buffer; a request above that, such as 32, gets 24.
        glRenderbufferStorage(GL_RENDERBUFFER, rt.depth() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        spdlog::error("render texture '{}' ({}x{}) is not a complete framebuffer", rt.name(), w, h);
    // Start from a cleared picture so a lens never shows garbage before its camera runs.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Leaves the default framebuffer bound, not the one bound before, so a caller in the middle of
    // a pass must bind its own target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlTextureCache::Entry& GlTextureCache::EntryOf(const std::shared_ptr<Texture>& t) {
    // References into an unordered_map survive rehashing, so the returned entry stays valid until
    // it is erased by PurgeDead or Release.
    Entry& g = textures_[t.get()];
    // The same address may hold a new texture once the old one is gone.
    if (g.ref.lock() != t) {
        Delete(g);
        g.ref = t;
        g.version = t->version + 1;  // never matches: forces the first upload
    }
    return g;
}

// Render textures are checked for size on each call; others return early while their version is
// unchanged. Pixels in memory win over a file.
GLuint GlTextureCache::Resolve(const std::shared_ptr<Texture>& t) {
    if (!t) return white_;
    Entry& g = EntryOf(t);
    if (auto* rt = dynamic_cast<RenderTexture*>(t.get())) {
        EnsureTarget(g, *rt);
        t->gpuHandle = g.texture;
        return g.texture;
    }
    if (g.version == t->version) return g.texture ? g.texture : placeholder_;
    // Recorded before the attempt, so a texture that fails is not read from disk again each frame;
    // raising its version causes another try.
    g.version = t->version;
    if (!t->pixels.empty()) {
        const int ch = t->channels == 1 ? 1 : 4;
        // Negative sizes become 0 before the cast, which would otherwise turn them into huge
        // numbers. A 64x64 RGBA texture needs 16384 bytes; extra bytes are accepted and ignored.
        const std::size_t need = static_cast<std::size_t>(std::max(0, t->width())) *
                                 static_cast<std::size_t>(std::max(0, t->height())) * static_cast<std::size_t>(ch);
        if (need == 0 || t->pixels.size() < need) {
            Report(*t, "its pixels do not fill " + std::to_string(t->width()) + "x" + std::to_string(t->height()));
        } else {
            // A texture uploaded before keeps its GL name, so only its contents are replaced.
            if (!g.texture || g.texture == placeholder_) glGenTextures(1, &g.texture);
            Upload(g.texture, t->width(), t->height(), ch, t->pixels.data(), t->mipmapLevels != 1, false, t->wrapMode,
                   t->mipmapLevels);
        }
    } else if (!t->file().empty()) {
        RgbaImage image;
        std::string why;
        if (LoadImageFile(t->file(), image, why)) {
            if (!g.texture || g.texture == placeholder_) glGenTextures(1, &g.texture);
            // The size comes from the decoded image, not from what the Texture says.
            Upload(g.texture, image.width, image.height, 4, image.rgba.data(), t->mipmapLevels != 1, false, t->wrapMode,
                   t->mipmapLevels);
        } else {
            Report(*t, "cannot be read (" + why + ")");
        }
    } else {
        Report(*t, "has neither pixels nor a file");
    }
    t->gpuHandle = g.texture ? g.texture : placeholder_;
    return t->gpuHandle;
}

GLuint GlTextureCache::ResolveSprite(const Sprite& sprite) {
    if (sprite.texture()) return Resolve(sprite.texture());
    if (reported_.insert("sprite '" + sprite.name() + "'").second)
        spdlog::warn("sprite '{}' has no texture; drawing a placeholder", sprite.name());
    return placeholder_;
}

// Shares its entry with Resolve, so the texture the camera fills is the one a material samples.
// `rt` must not be null.
GLuint GlTextureCache::TargetFramebuffer(const std::shared_ptr<RenderTexture>& rt) {
    Entry& g = EntryOf(rt);
    EnsureTarget(g, *rt);
    rt->gpuHandle = g.texture;
    return g.fbo;
}

// A bound sampler overrides the texture's own filter and wrap settings, and stays on unit 0 until
// another is bound there. Unit 0 must be the active one, as glBindTexture acts on the active unit.
void GlTextureCache::BindClamped(GLuint texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, mipmapped_.count(texture) ? clampMipmapped_ : clampPlain_);
}

void GlTextureCache::PurgeDead() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.ref.expired()) {
            Delete(it->second);
            // erase returns the next element, so the loop advances only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vantor
