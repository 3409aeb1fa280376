#pragma once
// The dressing every shooting range shares: the sky and the sun, a grass ground with a sand
// lane down the middle, rope lanes on posts and falling leaves. Textures come from the art
// folder when it has them and are made here otherwise, so a range looks finished either way.
// BuildRange dresses a match scene as one of the designers' ranges (Data/ranges.json): the
// same kit recoloured and rearranged, with distant layers, near props and what falls.
// Builders make root objects in the active scene. Thread: main thread only.
#include <memory>

#include "content/RangeCatalog.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace vantor {

class GameObject;
class Mesh;
class Material;
class Transform;

namespace range {

// The art folder's texture when it has one, else the one made here, so the range looks
// finished with or without the generated resources.
template <class Make>
std::shared_ptr<Texture> ArtOr(const char* path, Make make) {
    if (auto art = Engine::current().resources().Load<Texture>(path)) return art;
    return make();
}

std::shared_ptr<Material> Lit(const char* name, Color color, float gloss = 0);
GameObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                       Transform* parent = nullptr);
// A tiling ground texture: two octaves of noise between a dark and a light colour.
std::shared_ptr<Texture> GroundTexture(const char* name, Color dark, Color light, std::uint32_t seed);
// A white leaf with a darker midrib; the particle colour tints it.
std::shared_ptr<Texture> LeafTexture();

// Sky gradient, fog, ambient light and the sun travelling along `sunTravel`.
void BuildSkyAndSun(Vector3 sunTravel);
// Grass 120 m wide and 300 m deep from the shooter, and the sand lane.
void BuildGround();
// Rope lanes either side of the sand, on posts every 6 m.
void BuildRopes();
void BuildLeaves();

// The whole range of `style`: sky, sun, ground, lane, ropes, distant layers, props and what
// falls (an object named "FallingLeaves", whatever falls, so the match can find it).
void BuildRange(const RangeStyle& style);

// Low meshes of the kit, in local metres with vertex colours; exposed for the tests.
// A distant layer: a slope across x whose front foot is at z = 0 and whose crest line
// follows the kind's profile (rolling hills, flat-topped mesas, peaks, a tree line, a fence).
std::shared_ptr<Mesh> LayerMesh(const RangeLayer& layer);
// The crest height of `layer` at x (what LayerMesh rises to).
float LayerCrest(const RangeLayer& layer, float x);

}  // namespace range
}  // namespace vantor
