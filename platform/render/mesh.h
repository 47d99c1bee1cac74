#pragma once
// Vertex lists owned by the engine. Game code edits them (the damage effect moves vertices,
// the skid-mark strip is rebuilt every step) and the renderer uploads a mesh again whenever its
// revision changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace dd {

struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;    ///< object-space metres
    std::vector<glm::vec3> normals;      ///< one per position (may be empty: computed on upload)
    std::vector<glm::vec2> uvs;          ///< one per position or empty
    std::vector<glm::vec4> colors;       ///< per-vertex colour and alpha, one per position or empty
    std::vector<std::uint32_t> indices;  ///< triangles, three indices each
    std::uint64_t revision = 0;  ///< bumped by markChanged(); the renderer re-uploads on change
    /// A cheaper stand-in for when the mesh is small on screen (a wheel far down the street):
    /// the renderer draws it instead while `distantDetail` (metres, the largest detail it
    /// leaves out) would cover less than half a pixel at the mesh's nearest point. It stands in
    /// for revision `distantFor` only: an edited mesh is drawn itself until a new one is made.
    std::shared_ptr<Mesh> distant;
    float distantDetail = 0.0f;
    std::uint64_t distantFor = 0;

    /// Call after editing the lists so that the renderer uploads the mesh again.
    void markChanged() { ++revision; }
    /// Recomputes smooth normals from the triangles.
    void recalculateNormals();
    /// Smallest box holding every position (object space); zero box when empty.
    void bounds(glm::vec3& min, glm::vec3& max) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace dd
