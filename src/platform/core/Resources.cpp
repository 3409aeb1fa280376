/*
 * Finds assets by path and type, first in a cache and then through the loaders in the order they
 * were added. The folder loader turns a path into a file name by type, reads just enough of the
 * file to describe it, and returns an asset that refers to the file. A null result with an empty
 * failure text means nothing was found, while a malformed file also fills in the text, which the
 * two-argument Load logs.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace vantor {

namespace {

// The type number leads the key, so one path can hold a texture and a sprite side by side. The
// digits end at the first colon, so two different pairs cannot form the same key.
std::string CacheKey(std::string_view path, AssetType type) {
    return std::to_string(static_cast<int>(type)) + ":" + std::string(path);
}

// Resource paths are relative names inside the resource folder, never a way out of it.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    const std::filesystem::path p{std::string(path)};
    // Whole path parts are compared, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::uint32_t ReadLe32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint32_t ReadBe32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// A material file (see FolderResourceLoader); null, with the file and the field at fault in
// `failure`, when it is malformed.
std::shared_ptr<Material> LoadMaterialFile(const std::filesystem::path& file, const std::string& name,
                                           std::string& failure) {
    std::ifstream in(file);
    // With exceptions turned off, a parse error yields a discarded value, which the check below
    // turns into a failure text. A file that could not be opened ends up there too.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const std::string where = file.filename().string();
    if (doc.is_discarded() || !doc.is_object()) {
        failure = where + " is not a JSON object";
        return nullptr;
    }
    const auto shader = doc.find("shader");
    if (shader == doc.end() || !shader->is_string() || shader->get<std::string>().empty()) {
        failure = where + ": 'shader' must be a shader name";
        return nullptr;
    }
    auto material = std::make_shared<Material>(name, shader->get<std::string>());
    if (const auto color = doc.find("color"); color != doc.end()) {
        // The size is checked before the elements are indexed below, and a single bad element
        // refuses the whole material instead of being clamped.
        const bool ok = color->is_array() && color->size() == 4 &&
                        std::all_of(color->begin(), color->end(), [](const nlohmann::json& v) {
                            return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1;
                        });
        if (!ok) {
            failure = where + ": 'color' must be four numbers from 0 to 1 (r, g, b, a)";
            return nullptr;
        }
        material->color({(*color)[0].get<float>(), (*color)[1].get<float>(), (*color)[2].get<float>(),
                         (*color)[3].get<float>()});
    }
    return material;
}

}  // namespace

// Divides the size of the data chunk by the byte rate from the fmt chunk: 88200 bytes at 176400
// bytes per second give 0.5. The fmt chunk has to come before the data chunk, otherwise the rate
// is still 0 and the result is -1.
float WavDurationSeconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return -1;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return -1;
    std::uint32_t byteRate = 0;
    // Walk the chunks; cap the walk so a hostile file cannot spin us.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return -1;
        const std::uint32_t size = ReadLe32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            byteRate = ReadLe32(fmt + 8);
            // Skips what is left of a longer fmt chunk, plus the pad byte that follows a chunk of
            // odd size. Without the pad byte the next chunk header would be read one byte off.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : -1;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return -1;
}

// The first 24 bytes hold the signature, the length and name of the first chunk, then width and
// height in big-endian order. A size too large for an int turns negative and is refused, but the
// output arguments have been written by then.
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), 24)) return false;
    static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    width = static_cast<int>(ReadBe32(h + 16));
    height = static_cast<int>(ReadBe32(h + 20));
    return width > 0 && height > 0;
}

std::shared_ptr<Asset> FolderResourceLoader::Load(std::string_view path, AssetType type, std::string& failure) {
    if (!IsSafeRelative(path)) return nullptr;
    const std::filesystem::path base = root_ / std::string(path);
    const std::string name = base.filename().string();
    auto with = [&](const char* ext) {
        std::filesystem::path p = base;
        // Appends to the name as it stands, so "shot.v2" becomes "shot.v2.wav"; replacing the
        // extension would lose ".v2".
        p += ext;
        return p;
    };
    // Passing an error code makes the file checks below return false on a file system error
    // instead of throwing.
    std::error_code ec;
    switch (type) {
        case AssetType::AudioClip:
            for (const char* ext : {".wav", ".ogg"}) {
                const auto file = with(ext);
                if (!std::filesystem::is_regular_file(file, ec)) continue;
                const float length = WavDurationSeconds(file);
                // A negative length refuses only a .wav, and the .ogg of the same name is then not
                // tried. For an .ogg it is the normal result and becomes 0 below.
                if (std::string_view(ext) == ".wav" && length < 0) {
                    failure = file.filename().string() + " is not a readable PCM WAV file";
                    return nullptr;
                }
                // Ogg lengths are only known once decoded; the audio back end reports playing state.
                return std::make_shared<AudioClip>(name, length > 0 ? length : 0.0f, file);
            }
            return nullptr;
        case AssetType::Texture:
        case AssetType::Sprite: {
            const auto file = with(".png");
            int w = 0, h = 0;
            if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
            if (!PngSize(file, w, h)) {
                failure = file.filename().string() + " is not a readable PNG file";
                return nullptr;
            }
            auto texture = std::make_shared<Texture>(name, w, h, file);
            if (type == AssetType::Texture) return texture;
            // The sprite covers the whole image and keeps the texture made just above, which is
            // not entered in the cache under its own type.
            return std::make_shared<Sprite>(name, texture, Rect{0, 0, float(w), float(h)});
        }
        case AssetType::Material: {
            const auto file = with(".material.json");
            if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
            return LoadMaterialFile(file, name, failure);
        }
    }
    return nullptr;
}

void Resources::Register(std::string path, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    // Filed under the asset's own type, replacing what was cached for that path and type. The
    // pointer is emptied only by the assignment itself, after the key has been built from it.
    cache_[CacheKey(path, asset->type())] = std::move(asset);
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type) {
    std::string failure;
    auto asset = Load(path, type, failure);
    if (!failure.empty()) spdlog::warn("resource '{}' cannot be loaded: {}", std::string(path), failure);
    return asset;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type, std::string& failure) {
    failure.clear();
    const std::string key = CacheKey(path, type);
    // Only successful loads are stored, so a path that gave nothing is looked up again on the next
    // call.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    for (auto& loader : loaders_) {
        std::string why;
        if (auto asset = loader->Load(path, type, why)) {
            // An asset of the wrong type counts as nothing found: its failure text is dropped and
            // the next loader is asked.
            if (asset->type() != type) continue;
            cache_[key] = asset;
            return asset;
        }
        // A later loader may still have it; report the first failure only if none does.
        if (failure.empty()) failure = std::move(why);
    }
    return nullptr;
}

}  // namespace vantor
