#pragma once
// Where the game keeps its files on the desktop. Android passes the app's files folder
// as the override, so the environment lookups only matter on Linux.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantor {

inline constexpr std::string_view kPreferenceFileName = "prefs.sqlite";

// The override when given; else $XDG_DATA_HOME/vantor when that is set and absolute
// (relative values are invalid for XDG and ignored); else $HOME/.local/share/vantor;
// else ./vantor-data, made absolute against the current folder at the time of the call.
std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> overrideDir);

// <folder>/prefs.sqlite
std::filesystem::path PreferenceFilePath(const std::filesystem::path& dataFolder);

}  // namespace vantor
