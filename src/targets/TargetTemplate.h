#pragma once
// The designer's description of one target template, as read from the target data
// (Data/targets.json) and checked by TargetCatalog. TargetPrefabs builds objects from it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "targets/ShootingTarget.h"

namespace vantor {

// The decal left where a bullet strikes.
struct BulletHoleTemplate {
    std::string texture;  // resource path
    float size = 0.07f;   // side of the square, world units
    Color color = Color::white();
};

// A short burst of particles at the hit point.
struct HitEffectTemplate {
    std::string name;
    std::string texture;  // resource path; empty for the engine's soft dot
    int count = 20;
    Color color = Color::white();
    Color colorMax = Color::white();
    float speed = 2;
    float spread = 60;  // degrees around the way back towards the shooter
    float lifetime = 0.6f;
    float size = 0.08f;
    float gravity = -6;  // along y, units per second squared
};

// The turned shapes a bottle can have.
enum class BottleShape { Wine, Beer, Soda };

struct TargetTemplate {
    std::string name;
    ShootingTargetType type = ShootingTargetType::Ring;
    std::string tag = "Untagged";
    bool isPuncture = false;
    bool isHitDestroy = false;
    std::string hitSound;    // resource paths; empty for silence
    std::string breakSound;
    std::string hitEffect;   // the name of one of the catalog's hit effects

    // Round targets.
    struct Ring {
        std::vector<ShootingTarget::RingData> rings;  // from the centre outwards
        float radius = 1;
        float roundValue = 1;
        int sampling = 36;
        float fontSize = 1;
        Color boardColor = Color::white();
        float boardMargin = 0.08f;  // rim beyond the outer ring, as a share of the radius
        float standHeight = 0;      // the wooden stand reaches this far below the centre; 0: none
        Color standColor{0.5f, 0.33f, 0.19f, 1};
    } ring;

    // Bottles and other fixed-score shapes.
    struct Shape {
        BottleShape shape = BottleShape::Wine;
        int score = 0;
        float height = 0.4f;
        Color glassColor{1, 1, 1, 0.5f};
        std::optional<Color> capColor;
    } mesh;
};

}  // namespace vantor
