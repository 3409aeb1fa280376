#pragma once
// Assets by resource path ("Sound/shot", "Musice/menu", "Zarn_ButtonGrayMaterial").
// Registered assets win; otherwise each loader is asked in turn. A path that holds nothing,
// or holds an asset of another type, gives nullptr. Loaded assets are cached.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"

namespace vantor {

class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    // nullptr when this loader has nothing at `path` for `type`. When something is there
    // but cannot be read as that type, also says why in `failure`.
    virtual std::shared_ptr<Asset> Load(std::string_view path, AssetType type, std::string& failure) = 0;
};

// Loads from a folder: audio "path.wav|.ogg", textures and sprites "path.png", materials
// "path.material.json" ({"shader": "UI/Grey", "color": [r, g, b, a]}; colour optional).
// Clip lengths come from WAV headers; texture sizes from PNG headers. Decoding is the
// renderer's and the audio back end's job.
class FolderResourceLoader final : public ResourceLoader {
public:
    explicit FolderResourceLoader(std::filesystem::path root) : root_(std::move(root)) {}
    std::shared_ptr<Asset> Load(std::string_view path, AssetType type, std::string& failure) override;

private:
    std::filesystem::path root_;
};

class Resources {
public:
    void Register(std::string path, std::shared_ptr<Asset> asset);
    void AddLoader(std::unique_ptr<ResourceLoader> loader) { loaders_.push_back(std::move(loader)); }

    // Logs a loader's failure (something unreadable at the path); finding nothing is quiet.
    std::shared_ptr<Asset> Load(std::string_view path, AssetType type);
    template <class T>
    std::shared_ptr<T> Load(std::string_view path);
    // The same, but a loader's failure is handed to the caller in `failure` instead of the
    // log (empty when the path simply holds no such asset).
    std::shared_ptr<Asset> Load(std::string_view path, AssetType type, std::string& failure);
    template <class T>
    std::shared_ptr<T> Load(std::string_view path, std::string& failure);

private:
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    std::vector<std::unique_ptr<ResourceLoader>> loaders_;
};

template <class T>
struct AssetTypeOf;
template <>
struct AssetTypeOf<AudioClip> {
    static constexpr AssetType value = AssetType::AudioClip;
};
template <>
struct AssetTypeOf<Texture> {
    static constexpr AssetType value = AssetType::Texture;
};
template <>
struct AssetTypeOf<Sprite> {
    static constexpr AssetType value = AssetType::Sprite;
};
template <>
struct AssetTypeOf<Material> {
    static constexpr AssetType value = AssetType::Material;
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, AssetTypeOf<T>::value));
}

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path, std::string& failure) {
    return std::dynamic_pointer_cast<T>(Load(path, AssetTypeOf<T>::value, failure));
}

// Reads the duration of a PCM WAV file; nullopt-like -1 when it is not one.
float WavDurationSeconds(const std::filesystem::path& file);
// Reads width and height from a PNG header; false when it is not a PNG.
bool PngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace vantor
