/*
 * Derives vertex normals and an axis-aligned box from a mesh's position and index lists.
 */
#include "platform/render/mesh.h"

namespace dd {

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Left-handed frame, clockwise front faces: (b - a) x (c - a) points outward.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull a shared vertex's normal harder.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex without triangles, or whose face normals cancel out, gets straight up instead
        // of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    markChanged();
}

void Mesh::bounds(glm::vec3& min, glm::vec3& max) const {
    if (positions.empty()) {
        min = max = glm::vec3(0.0f);
        return;
    }
    min = max = positions.front();
    for (const auto& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

}  // namespace dd
