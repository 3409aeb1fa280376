#pragma once
// The textures on the GPU: the built-in ones (white, the missing-texture checker), one
// texture per live Texture (re-uploaded when its version changes) and a framebuffer per
// RenderTexture. A texture that cannot be drawn is logged once and shows the checker.
// Thread: the thread that owns the GL context.
#include <cstdint>
#include <epoxy/gl.h>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Assets.h"

namespace vantor {

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // Makes the built-in textures and the clamped samplers on the current context.
    void Init();
    // Frees everything; Init may be called again afterwards.
    void Release();

    // The GL texture to draw `t` with: white for none, the checker when it cannot be read.
    GLuint Resolve(const std::shared_ptr<Texture>& t);
    // A sprite's texture; the checker (logged once per sprite name) when it has none.
    GLuint ResolveSprite(const Sprite& sprite);
    // The framebuffer a camera draws into `rt` through: its colour texture at the render
    // texture's size, whatever its shape, and a depth buffer of the bits it asks for.
    GLuint TargetFramebuffer(const std::shared_ptr<RenderTexture>& rt);
    // Binds a texture to unit 0 for a pass that samples it clamped to its edges.
    void BindClamped(GLuint texture) const;
    // Frees the textures whose Texture has died.
    void PurgeDead();

    GLuint white() const { return white_; }
    GLuint placeholder() const { return placeholder_; }

private:
    struct Entry {
        std::weak_ptr<Texture> ref;
        std::uint64_t version = 0;
        GLuint texture = 0;  // 0: draws as the placeholder
        GLuint fbo = 0, depth = 0;
        int width = 0, height = 0;
    };

    GLuint MakeTexture(int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest);
    // `levels`: sizes kept when mipmapped, the full one included; 0 for all of them.
    void Upload(GLuint t, int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest,
                TextureWrapMode wrap = TextureWrapMode::Repeat, int levels = 0);
    void Report(const Texture& t, const std::string& why);
    void EnsureTarget(Entry& g, const RenderTexture& rt);
    Entry& EntryOf(const std::shared_ptr<Texture>& t);
    void Delete(Entry& t);

    GLuint white_ = 0, placeholder_ = 0;
    // Overlays and sprites must not bleed from the opposite edge: they sample clamped.
    GLuint clampMipmapped_ = 0, clampPlain_ = 0;
    std::unordered_set<GLuint> mipmapped_;
    std::unordered_map<const Texture*, Entry> textures_;
    std::set<std::string> reported_;
};

}  // namespace vantor
