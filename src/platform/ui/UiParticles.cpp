/*
 * Steps a sibling particle system and turns its particles into tinted quads. Update advances the
 * simulator owned by this component, and PopulateMesh later reads the resulting particles without
 * moving them, so building the mesh more than once in a frame does not speed up the effect.
 */
#include "platform/ui/UiParticles.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMesh.h"

namespace vantor {

void UiParticles::Awake() {
    Graphic::Awake();
    raycastTarget(false);
}

// Looked up on each call rather than cached, so callers must handle null when the object has no
// system.
ParticleSystem* UiParticles::system() const { return GetComponent<ParticleSystem>(); }

const std::vector<Particle>& UiParticles::particles() const { return simulator_.ParticlesOf(system()); }

void UiParticles::Update() {
    ParticleSystem* ps = system();
    // A disabled system is not stepped, so its simulation stands still.
    if (!ps || !ps->enabled()) return;
    const GameClock& clock = engine().time();
    simulator_.StepOne(*ps, useUnscaledTime_ ? clock.unscaledDeltaTime() : clock.deltaTime());
}

std::shared_ptr<Texture> UiParticles::mainTexture() const {
    const ParticleSystem* ps = system();
    return ps && ps->texture ? ps->texture : DefaultParticleTexture();
}

void UiParticles::PopulateMesh(UiMesh& mesh, const UiMeshContext&) {
    const RectTransform* rt = rectTransform();
    const ParticleSystem* ps = system();
    if (!rt || !ps) return;
    // Particles live in canvas units; the mesh is in this rect's own space.
    const Matrix4x4 canvasToLocal = glm::inverse(rt->localToCanvasMatrix());
    const Color tint = drawColor();
    for (const Particle& p : simulator_.ParticlesOf(ps)) {
        const float half = p.size * 0.5f;
        const float a = glm::radians(p.rotation);
        // Half-edges of the rotated square, ay being ax turned by 90 degrees: size 10 at rotation
        // 0 gives (5, 0) and (0, 5), so the corners lie 5 either side of the centre.
        const Vector2 ax{std::cos(a) * half, std::sin(a) * half}, ay{-ax.y, ax.x};
        const Vector2 c{p.position.x, p.position.y};
        const Color col = Multiply(p.DrawColor(), tint);
        auto local = [&](Vector2 q) { return Vector2(canvasToLocal * Vector4(q, 0, 1)); };
        const auto i0 = mesh.AddVertex(local(c - ax - ay), {0, 0}, col);
        const auto i1 = mesh.AddVertex(local(c - ax + ay), {0, 1}, col);
        const auto i2 = mesh.AddVertex(local(c + ax + ay), {1, 1}, col);
        const auto i3 = mesh.AddVertex(local(c + ax - ay), {1, 0}, col);
        mesh.AddTriangle(i0, i1, i2);
        mesh.AddTriangle(i2, i3, i0);
    }
}

}  // namespace vantor
