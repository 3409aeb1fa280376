#pragma once
// What the renderer draws, as plain component data. The window back end reads these; the
// headless engine keeps them so game logic (colours, tweens, visibility) runs in tests.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Mesh.h"

namespace vantor {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void mesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }

private:
    std::shared_ptr<Mesh> mesh_;
};

class Renderer : public Component {
public:
    // The shared material; material() gives this renderer its own copy on first use.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void sharedMaterial(std::shared_ptr<Material> value) {
        material_ = std::move(value);
        ownsMaterial_ = false;
    }
    Material* material() {
        if (material_ && !ownsMaterial_) {
            material_ = material_->Clone();
            ownsMaterial_ = true;
        }
        return material_.get();
    }
    void material(std::shared_ptr<Material> value) { sharedMaterial(std::move(value)); }
    bool isVisible() const { return isActiveAndEnabled(); }

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

class MeshRenderer final : public Renderer {};

class SpriteRenderer final : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_;
};

class LineRenderer final : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void positionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
    void SetPosition(int index, Vector3 p) {
        if (index >= 0 && static_cast<std::size_t>(index) < positions_.size()) positions_[static_cast<std::size_t>(index)] = p;
    }
    Vector3 GetPosition(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < positions_.size() ? positions_[static_cast<std::size_t>(index)]
                                                                                   : Vector3{0, 0, 0};
    }
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }
    bool useWorldSpace = true;
    float startWidth = 0.05f, endWidth = 0.05f;
    Color startColor, endColor;

private:
    std::vector<Vector3> positions_;
};

// A simple CPU billboard emitter's settings (falling leaves, sparks, coin bursts).
class ParticleSystem final : public Component {
public:
    Color startColor;
    float startSize = 0.1f;
    float startLifetime = 1;
    float startSpeed = 1;
    float emissionRate = 10;
    bool loop = true;
    bool playOnAwake = true;
    Vector3 gravity{0, 0, 0};
    std::shared_ptr<Texture> texture;  // null: a soft round dot
    // Where particles start: anywhere in this box (full size, emitter's axes) around the
    // emitter, heading within shapeAngle degrees of its forward axis (180: any direction).
    Vector3 shapeBox{0, 0, 0};
    float shapeAngle = 25;
    // Each particle picks its colour between startColor and this when randomColor is set.
    bool randomColor = false;
    Color startColorMax;
    float startSizeVariation = 0;   // fraction either way, 0.3 = 70% .. 130%
    float startRotationSpeed = 0;   // degrees per second, either way (tumbling leaves)
    int maxParticles = 500;
    bool prewarm = false;           // start as if it had been running a full lifetime

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    void Emit(int count) { pendingBurst_ += count; }
    bool isPlaying() const { return playing_; }
    int TakePendingBurst() {
        const int n = pendingBurst_;
        pendingBurst_ = 0;
        return n;
    }
    void OnEnable() override {
        if (playOnAwake) playing_ = true;
    }

private:
    bool playing_ = false;
    int pendingBurst_ = 0;
};

}  // namespace vantor
