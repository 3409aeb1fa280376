#pragma once
// The dressing every shooting range shares: the sky and the sun, a grass ground with a sand
// lane down the middle, rope lanes on posts and falling leaves. Textures come from the art
// folder when it has them and are made here otherwise, so a range looks finished either way.
// Builders make root objects in the active scene. Thread: main thread only.
#include <memory>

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

}  // namespace range
}  // namespace vantor
