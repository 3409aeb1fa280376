#pragma once
// Draws the ParticleSystem on the same object as part of the interface, in hierarchy order,
// so a burst of coins can sit on a panel and under the panel's next sibling. The system is
// set up as usual but in canvas units (size, speed, box, gravity; forward is the object's z,
// so aim it with shapeAngle 180 or tilt the object), and simulated here rather than by the
// renderer, on unscaled time unless useUnscaledTime is off (menus animate while the game is
// paused). Particles are camera-facing squares; a system without a texture draws soft dots.
#include <memory>

#include "platform/core/ParticleSimulator.h"
#include "platform/ui/Graphic.h"

namespace vantor {

class ParticleSystem;

class UiParticles final : public Graphic {
public:
    bool useUnscaledTime() const { return useUnscaledTime_; }
    void useUnscaledTime(bool value) { useUnscaledTime_ = value; }
    // The live particles after the last Update.
    const std::vector<Particle>& particles() const;

    std::shared_ptr<Texture> mainTexture() const override;
    void PopulateMesh(UiMesh& mesh, const UiMeshContext& context) override;
    // Particles never take taps.
    bool Raycast(Vector2) const override { return false; }

    void Awake() override;
    void Update() override;

private:
    ParticleSystem* system() const;

    ParticleSimulator simulator_;
    bool useUnscaledTime_ = true;
};

}  // namespace vantor
