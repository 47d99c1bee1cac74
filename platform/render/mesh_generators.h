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
/// metres (e.g. 0.5 and 0.35). With more than eight sides it carries an eight-sided stand-in
/// without hubs for when it is small on screen (Mesh::distant).
MeshPtr wheel(float radius, float width, int segments = 24);
/// Flat rectangle in the x-z plane facing +y, full size in metres; uvs repeat every
/// `tileMetres` metres (roads use 4).
MeshPtr plane(glm::vec2 size, float tileMetres = 0.0f);
/// Wedge rising along +z from height 0 at z = -length/2 to `height` at z = +length/2; width
/// along x. Metres.
MeshPtr ramp(float width, float height, float length);

/// Cylinder along x whose ends are domes `domeDepth` metres deep (radius: half spheres;
/// less: the shallow heads of a tank); `length` is end to end, domes included.
MeshPtr capsule(float radius, float length, float domeDepth, int segments = 16);
/// Box of the given full size whose edges and corners are rounded with `radius` metres
/// (clamped to half the smallest side), `steps` facets per quarter round.
MeshPtr roundedBox(glm::vec3 size, float radius, int steps = 2);
/// Box whose top face is `topScale` (x, z) times the bottom face and moved `topShift`
/// metres along z: bonnets, tipper bodies with a sloped tail, cab roofs. Flat faces.
MeshPtr taperedBox(glm::vec3 size, glm::vec2 topScale, float topShift);
/// Hollow cylinder along x (pipes, hose drums, rails): outer and inner radius, length.
MeshPtr tube(float outerRadius, float innerRadius, float length, int segments = 16);

/// The shape parameters that do not fit in a size.
struct ShapeDetail {
    float cornerRadius = 0.1f;       ///< roundedBox: edge radius, metres
    glm::vec2 topScale{1.0f, 1.0f};  ///< taperedBox: top face size / bottom face size (x, z)
    float topShift = 0.0f;           ///< taperedBox: top face moved along z, metres
};

/// Builds a generator mesh from its kind and size: "box", "roundedBox" (with
/// detail.cornerRadius) and "taperedBox" (bottom size, detail.topScale and topShift) x/y/z;
/// "cylinder" and "wheel" radius = size.x, width = size.y; "capsule" radius = size.x,
/// length = size.y, dome depth = size.z (0: half spheres); "tube" outer radius = size.x,
/// length = size.y, inner radius = size.z; "plane" x/z; "ramp" width = size.x, height =
/// size.y, length = size.z. Round shapes lie along x and have 16 sides, rounded boxes one
/// bevel facet an edge side. Unknown kinds yield nullptr.
MeshPtr byKind(const std::string& kind, glm::vec3 size, const ShapeDetail& detail = {});

}  // namespace dd::meshgen
