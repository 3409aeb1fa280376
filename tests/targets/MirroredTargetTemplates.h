#pragma once
// Stand-ins for the game's target templates, under the names the shipped arrangement data
// uses, so the data loaders are tested without the code that draws and scores real targets.
// Each stand-in is an object named after its template, tagged "bottle" for bottles, with a
// mark that says which template built it; the agreed ring values serve the content checks.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "targets/ArrangementCatalog.h"

namespace vantor::test {

struct MirroredTemplate {
    std::string name;
    bool isBottle;
    std::vector<int> rings;  // values from the centre outwards; empty for a bottle
    float radius;
    // The most one hit on it can score.
    int bestHit() const { return rings.empty() ? 5 : *std::max_element(rings.begin(), rings.end()); }
};

inline const std::vector<MirroredTemplate>& MirroredTemplates() {
    static const std::vector<MirroredTemplate> all = {
        {"RingTarget_Classic", false, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1.0f},
        {"RingTarget_Bullseye", false, {10, 8, 6, 4, 2}, 0.8f},
        {"RingTarget_Small", false, {20, 15, 10}, 0.45f},
        {"Bottle_Green", true, {}, 0.1f},
        {"Bottle_Brown", true, {}, 0.1f},
        {"Bottle_Clear", true, {}, 0.1f},
    };
    return all;
}

inline const MirroredTemplate* FindMirrored(std::string_view name) {
    for (const MirroredTemplate& t : MirroredTemplates())
        if (t.name == name) return &t;
    return nullptr;
}

// Which template built an object (the real templates carry a ShootingTarget instead).
class TemplateMark final : public Component {
public:
    std::string templateName;
};

inline Prefab MakeTemplatePrefab(const MirroredTemplate& stand) {
    return Prefab{stand.name, [stand](Transform* parent) {
                      GameObject* go = Engine::current().world().CreateGameObject(stand.name, parent);
                      if (stand.isBottle) go->tag("bottle");
                      go->AddComponent<TemplateMark>()->templateName = stand.name;
                      return go;
                  }};
}

// Owns the stand-in prefabs; the lookup it hands out must not outlive it.
class MirroredTemplateSet {
public:
    MirroredTemplateSet() {
        for (const MirroredTemplate& t : MirroredTemplates()) prefabs_.push_back(MakeTemplatePrefab(t));
    }
    TargetTemplateLookup lookup() const {
        return [this](std::string_view name) -> TargetTemplateRef {
            for (std::size_t i = 0; i < prefabs_.size(); ++i)
                if (prefabs_[i].name == name) return {&prefabs_[i], MirroredTemplates()[i].isBottle};
            return {};
        };
    }

private:
    std::vector<Prefab> prefabs_;
};

}  // namespace vantor::test
