/*
 * Picks the folder for the game's files by going down a list of fallbacks; it only builds paths
 * and creates nothing on disk.
 */
#include "platform/prefs/DataFolder.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace vantor {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset; otherwise an empty HOME would give the relative path
    // .local/share/vantor.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

}  // namespace

fs::path ResolveDataFolder(std::optional<fs::path> overrideDir) {
    if (overrideDir) return std::move(*overrideDir);
    if (auto xdg = EnvPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "vantor";
    if (auto home = EnvPath("HOME")) return *home / ".local" / "share" / "vantor";
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // If the current folder cannot be read, the result stays relative.
    return ec ? fs::path("vantor-data") : here / "vantor-data";
}

fs::path PreferenceFilePath(const fs::path& dataFolder) {
    return dataFolder / kPreferenceFileName;
}

}  // namespace vantor
