#pragma once
// The shapes the rifles, scopes and bullets are made of, on top of MeshFactory: lofted
// solids (stocks, grips, fore-ends), parts turned about the z axis (barrels, scope tubes,
// cartridges), bent rods (trigger guards, bolt handles) and rounded boxes (receivers, rails).
// A ModelBuilder gathers the parts of one model and bakes them into one mesh per material,
// so a rifle draws in a handful of calls. Every mesh follows Mesh.h (clockwise fronts,
// outward normals). Thread: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/core/Mesh.h"

namespace vantor {

class Transform;

namespace ShooterMeshes {

// One cross-section of a loft: a rectangle `halfWidth` across x and `halfHeight` across the
// path's up side, its corners rounded with radius `corner` (clamped to the smaller half
// size, so the default makes a stadium, or a circle when both halves are equal).
struct Section {
    Section(Vector3 centre_, float halfWidth_, float halfHeight_, float corner_ = 1e9f)
        : centre(centre_), halfWidth(halfWidth_), halfHeight(halfHeight_), corner(corner_) {}
    Vector3 centre;
    float halfWidth;
    float halfHeight;
    float corner;
};

// Sections joined into one solid, shaded smoothly along the path and round the corners,
// flat along the straight sides. The path runs through the centres; each section stands
// square to the path there, with x across it. Both ends are capped flat. u runs around the
// section, v along the path (v = metres x `vPerMetre`).
std::shared_ptr<Mesh> Loft(const std::vector<Section>& sections, int cornerSteps = 4, float vPerMetre = 4);

// A turned profile about the z axis. Each point is (radius, z), from the back to the
// front; a point given twice makes a sharp edge there. Ends with a radius are capped.
std::shared_ptr<Mesh> Turned(const std::vector<Vector2>& profile, int segments = 32);

// A rod of `radius` bent along `path` (at least two points), with flat ends.
std::shared_ptr<Mesh> Rod(const std::vector<Vector3>& path, float radius, int cornerSteps = 3);

// A box centred on the origin, its edges and ends rounded by `bevel`.
std::shared_ptr<Mesh> RoundedBox(Vector3 size, float bevel);

// Points of a circular arc in the y-z plane around `centre`, from `fromDegrees` to
// `toDegrees` (0 is +z, 90 is +y), in `steps` segments.
std::vector<Vector3> Arc(Vector3 centre, float radius, float fromDegrees, float toDegrees, int steps);

// A lit finish: its colour (tinting `texture` when given) and gloss (0 matte .. 1 polished).
std::shared_ptr<Material> Paint(const std::string& name, Color color, float gloss, std::shared_ptr<Texture> texture = nullptr);
// A colour shown as is, blended by its alpha when `transparent`.
std::shared_ptr<Material> Unlit(const std::string& name, Color color, bool transparent);

// Wood grain running along v, a fine stipple for polymer grips, and a closed scope's dark
// glass with a reflection; made once per engine.
std::shared_ptr<Texture> WoodTexture();
std::shared_ptr<Texture> StippleTexture();
std::shared_ptr<Texture> LensGlassTexture();

// Gathers the parts of a model and bakes them into meshes, one per material.
class ModelBuilder {
public:
    // Places `mesh` at `position`, turned by Euler `degrees` and scaled by `scale`, in the
    // model's space.
    void Add(const std::shared_ptr<Material>& material, const Mesh& mesh, Vector3 position = {0, 0, 0},
             Vector3 degrees = {0, 0, 0}, Vector3 scale = {1, 1, 1});
    // The part on both sides: as given, and mirrored across x = 0.
    void AddPair(const std::shared_ptr<Material>& material, const Mesh& mesh, Vector3 position,
                 Vector3 degrees = {0, 0, 0}, Vector3 scale = {1, 1, 1});
    // One child of `parent` per material, named after it, holding everything added with it.
    void Build(Transform* parent) const;

private:
    struct Batch {
        std::shared_ptr<Material> material;
        std::shared_ptr<Mesh> mesh;
    };
    void Append(const std::shared_ptr<Material>& material, const Mesh& mesh, const Matrix4x4& m);
    std::vector<Batch> batches_;
};

}  // namespace ShooterMeshes
}  // namespace vantor
