#pragma once
// Procedural meshes for scenes and templates built in code: boxes, spheres, cylinders,
// ground planes, round discs and bands (the scope's lens and its rim), and turned shapes
// (bottles). All follow Mesh.h: clockwise fronts seen from the front, outward normals, UVs
// from 0 to 1 with v up.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Mesh.h"

namespace vantor::MeshFactory {

// A box centred on the origin.
std::shared_ptr<Mesh> Cube(Vector3 size = {1, 1, 1});
// A UV sphere centred on the origin.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
// An upright cylinder (y axis) centred on the origin, with caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// A rectangle in the xy plane facing -z (towards a camera that looks down +z).
std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
// A flat ground rectangle in the xz plane facing up; UVs repeat `uvRepeat` times.
std::shared_ptr<Mesh> Plane(float width, float depth, Vector2 uvRepeat = {1, 1});
// A round disc in the xy plane facing -z; UVs map the unit square onto it (a lens).
std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
// A flat band between two radii in the xy plane facing -z (a rim around a lens).
std::shared_ptr<Mesh> Annulus(float innerRadius, float outerRadius, int segments = 48);
// A shape turned about the y axis: `profile` lists (radius, height) points from the bottom
// up, radius >= 0. The ends are closed with flat caps where their radius is above zero.
// Normals follow the profile's slope, so a turned shape shades smoothly; u runs around the
// axis and v up the profile. Fewer than two points, or fewer than three segments, give an
// empty mesh.
std::shared_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments = 24);

}  // namespace vantor::MeshFactory
