#pragma once
// What comes from the network before a battle and is read defensively: the opponent's
// published user data (name and avatar) and the room's custom properties (scene, level,
// winds, round). Anything malformed is refused here, so the set-up never runs on it.
// Plain functions, no engine state. Thread: any.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/BackendApi.h"

namespace vantor {

struct OpponentRecord {
    std::string name;
    int avatarIndex = 0;
    // Only when the account names its picture by address ("AvatarIndex" "fb") and the
    // address is a plain web one.
    std::optional<std::string> avatarUrl;
};

class OpponentData {
public:
    static constexpr std::size_t kMaxNameCharacters = 20;
    static constexpr std::size_t kMaxUrlBytes = 2048;
    static constexpr const char* kDefaultName = "Guest857643";

    // nullopt when the data cannot describe an opponent (no "LoggedType"; a guest without
    // "PlayerName"). `avatarCount` bounds the avatar index; 0 or less allows only 0.
    static std::optional<OpponentRecord> Read(const UserData& data, int avatarCount);
    // Markup tags and control characters removed, white space trimmed, at most
    // kMaxNameCharacters characters (UTF-8 kept whole). Empty stays empty.
    static std::string CleanName(std::string_view raw);
    // "http://" or "https://", a host, no white space or control characters, bounded.
    static bool IsWebAddress(std::string_view url);
};

// The room properties a match is built from, once checked.
struct RoomSettings {
    std::string scene;
    int gamelvl = 0;
    std::string wind;
    std::string round;
};

class RoomCheck {
public:
    static constexpr std::size_t kMaxRoundBytes = 2048;

    // nullopt unless "scene" is a known scene, 0 <= "gamelvl" < levelCount, "wind" a list
    // of ten winds and "Round" empty or ten shot entries.
    static std::optional<RoomSettings> Read(const nlohmann::json& props, int levelCount,
                                            const std::function<bool(std::string_view)>& knownScene);
    static bool IsRound(std::string_view round);
};

}  // namespace vantor
