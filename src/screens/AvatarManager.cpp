/*
 * Turns the avatar list of a data document into a component that outlives scene changes. Load and
 * Parse share one reader, which yields icon names and tints; Create then loads the pictures,
 * stores the list and publishes the manager through inter. Avatar looks entries up by index.
 */
#include "screens/AvatarManager.h"

#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

std::vector<AvatarData> Read(const DataField& root) {
    root["version"].Int(1, 1);
    const DataField list = root["avatars"];
    if (list.Size() == 0) list.Fail("must list at least one avatar");
    std::vector<AvatarData> avatars;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const DataField entry = list.At(i);
        AvatarData a;
        a.iconName = entry["icon"].Name();
        a.value = entry["tint"].ColorValue();
        avatars.push_back(std::move(a));
    }
    return avatars;
}

}  // namespace

AvatarManager* AvatarManager::inter() { return instance_.get(); }

AvatarManager* AvatarManager::Create(std::vector<AvatarData> avatars) {
    World& world = Engine::current().world();
    GameObject* go = world.CreateGameObject("AvatarManager");
    world.DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<AvatarManager>();
    Resources& resources = Engine::current().resources();
    // Pictures the caller has already set are kept. This must come before the move below, which
    // hands the list over.
    for (AvatarData& a : avatars)
        if (!a.icon) a.icon = resources.Load<Sprite>(a.iconName);
    manager->AvatarList = std::move(avatars);
    // After a second call inter answers with the newer manager.
    instance_ = manager;
    return manager;
}

const AvatarData* AvatarManager::Avatar(int index) const {
    if (AvatarList.empty()) return nullptr;
    // With five avatars, -1 and 5 both become 0. The empty check has to come first, or there would
    // be no entry 0 to fall back on.
    if (index < 0 || static_cast<std::size_t>(index) >= AvatarList.size()) index = 0;
    return &AvatarList[static_cast<std::size_t>(index)];
}

std::optional<std::string> AvatarManager::Load(const std::filesystem::path& file, std::vector<AvatarData>& out) {
    // `out` is replaced in one step, after Read has built the whole list.
    return ReadDataDocument(file, [&](const DataField& root) { out = Read(root); });
}

std::optional<std::string> AvatarManager::Parse(std::string_view text, const std::string& displayName,
                                                std::vector<AvatarData>& out) {
    return ReadDataDocument(text, displayName, [&](const DataField& root) { out = Read(root); });
}

}  // namespace vantor
