#pragma once
// The avatars a player can wear: a picture and the tint it is shown with everywhere, in the
// order of Data/avatars.json (append-only: the profile stores an avatar as its index). The
// manager is created at boot and kept across scenes; an index the list does not reach shows
// avatar 0, so a profile from a newer or damaged install still shows a face.
// Thread: main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

struct AvatarData {
    std::string iconName;  // resource path of the picture
    std::shared_ptr<Sprite> icon;
    Color value = Color::white();
};

class AvatarManager final : public Component {
public:
    static constexpr std::string_view kFileName = "avatars.json";

    std::vector<AvatarData> AvatarList;

    // The manager of this run, or nullptr before the boot made one.
    static AvatarManager* inter();
    // Makes the manager (kept across scene loads) with `avatars`, their pictures loaded.
    static AvatarManager* Create(std::vector<AvatarData> avatars);

    // The avatar at `index`, avatar 0 for an index outside the list; nullptr for no avatars.
    const AvatarData* Avatar(int index) const;

    // Reads the list (icon names and tints, no pictures); the first problem as a message.
    static std::optional<std::string> Load(const std::filesystem::path& file, std::vector<AvatarData>& out);
    static std::optional<std::string> Parse(std::string_view text, const std::string& displayName,
                                            std::vector<AvatarData>& out);

private:
    static inline Handle<AvatarManager> instance_;
};

}  // namespace vantor
