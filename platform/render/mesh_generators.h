#pragma once
// Primitive meshes that scene data builds trucks, roads, kerbs and buildings from. Every
// generator centres its shape on the object's origin unless said otherwise, fills positions,
// normals, uvs and triangles (clockwise seen from outside), and leaves colours empty.
#include "platform/render/mesh.h"

namespace dd::meshgen {

/// Axis-aligned box of the given full size in metres (e.g. 2.5 x 1.2 x 6 for a truck body).
MeshPtr box(glm::vec3 size);
/// Cylinder along the local x axis (a wheel's axle), radius and width in metres, `segments`
/// sides around (8 to 64, typically 24).
MeshPtr cylinder(float radius, float width, int segments = 24);
/// Wheel: a tyre cylinder along x with a smaller hub disc on each side; radius and width in
/// metres (e.g. 0.5 and 0.35).
MeshPtr wheel(float radius, float width, int segments = 24);
/// Flat rectangle in the x-z plane facing +y, full size in metres; uvs repeat every
/// `tileMetres` metres (roads use 4).
MeshPtr plane(glm::vec2 size, float tileMetres = 0.0f);
/// Wedge rising along +z from height 0 at z = -length/2 to `height` at z = +length/2; width
/// along x. Metres.
MeshPtr ramp(float width, float height, float length);

/// Builds a generator mesh from its kind ("box", "cylinder", "wheel", "plane", "ramp") and
/// size: box x/y/z; cylinder and wheel radius = size.x, width = size.y; plane x/z; ramp
/// width = size.x, height = size.y, length = size.z. Unknown kinds yield nullptr.
MeshPtr byKind(const std::string& kind, glm::vec3 size);

}  // namespace dd::meshgen
