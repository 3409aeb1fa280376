#pragma once
// Shared, immutable-ish data the scene refers to: clips, textures, sprites, materials.
// Held by std::shared_ptr; a missing asset is nullptr, never an exception.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

enum class AssetType { AudioClip, Texture, Sprite, Material };

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    virtual AssetType type() const = 0;
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

private:
    std::string name_;
};

class AudioClip final : public Asset {
public:
    AudioClip(std::string name, float lengthSeconds, std::filesystem::path file = {})
        : Asset(std::move(name)), length_(lengthSeconds), file_(std::move(file)) {}
    AssetType type() const override { return AssetType::AudioClip; }
    float length() const { return length_; }
    const std::filesystem::path& file() const { return file_; }

private:
    float length_;
    std::filesystem::path file_;
};

// What a texture shows beyond 0..1: itself again (tiling ground) or its edge texels (an
// atlas, whose opposite edge holds some other piece).
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Asset {
public:
    Texture(std::string name, int width, int height, std::filesystem::path file = {})
        : Asset(std::move(name)), width_(width), height_(height), file_(std::move(file)) {}
    AssetType type() const override { return AssetType::Texture; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::filesystem::path& file() const { return file_; }
    // The renderer's id for it, 0 until uploaded.
    std::uint32_t gpuHandle = 0;
    // Pixels of a texture made in code (a font atlas, a generated pattern), row 0 at the
    // bottom; empty for a texture that comes from a file. Bump `version` after editing so
    // the renderer uploads again.
    std::vector<std::uint8_t> pixels;
    int channels = 4;  // 1 (alpha only) or 4 (RGBA)
    // How the renderer samples it; bump `version` after a change so it uploads again.
    // mipmapLevels: how many sizes it keeps for minification, the full size included;
    // 0 keeps every size down to 1x1, 1 none but the full one. An atlas whose pieces are
    // stretched across thin triangles (a strip mapped over one sliver of a ring) stops at a
    // size where its pieces still stand apart: the steep UV change across a sliver would
    // otherwise pick a tiny size that averages the pieces together.
    int mipmapLevels = 0;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    std::uint64_t version = 0;

private:
    int width_, height_;
    std::filesystem::path file_;
};

// A texture a camera draws into (the scope's lens picture), always one sample per pixel.
class RenderTexture final : public Texture {
public:
    // `depth`: bits of its depth buffer, 0 for none; the renderer gives 16 for 16 or less
    // and 24 for more.
    RenderTexture(std::string name, int width, int height, int depth = 24)
        : Texture(std::move(name), width, height), depth_(depth) {}
    int depth() const { return depth_; }

private:
    int depth_;
};

class Sprite final : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           Vector4 border = {0, 0, 0, 0})
        : Asset(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot), border_(border) {}
    AssetType type() const override { return AssetType::Sprite; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    // Nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border() const { return border_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    Vector4 border_;
};

class Material final : public Asset {
public:
    explicit Material(std::string name, std::string shader = "Standard")
        : Asset(std::move(name)), shader_(std::move(shader)) {}
    AssetType type() const override { return AssetType::Material; }
    const std::string& shader() const { return shader_; }

    // The main colour is the property "_Color".
    Color color() const { return GetColor("_Color"); }
    void color(Color c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void mainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }

    bool HasProperty(const std::string& property) const {
        return colors_.count(property) || floats_.count(property);
    }
    Color GetColor(const std::string& property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color::white() : it->second;
    }
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    float GetFloat(const std::string& property) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }

    // A renderer's own copy, so changing one object's colour leaves the shared one alone.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    std::string shader_;
    std::shared_ptr<Texture> mainTexture_;
    std::map<std::string, Color> colors_{{"_Color", Color::white()}};
    std::map<std::string, float> floats_;
};

}  // namespace vantor
