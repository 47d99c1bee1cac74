/*
 * Turns plain shape descriptions into Bullet collision shapes, and leads from a Bullet collision
 * object back to the fixture behind it. The ShapeDesc factories store their arguments unchecked;
 * makeShape clamps sizes and rejects bad meshes when it builds the shape. A mesh shape reads its
 * triangles from arrays held in the FixtureBackend, so that backend has to outlive the shape.
 */
#include <algorithm>

#include "platform/physics/bullet_backend.h"

namespace dd::physics {

ShapeDesc ShapeDesc::box(glm::vec3 half) {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.halfExtents = half;
    return d;
}

ShapeDesc ShapeDesc::sphere(float radius) {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    return d;
}

// Height is the full length including both round caps. Axis 0 is x and 2 is z; makeShape takes any
// other value as y.
ShapeDesc ShapeDesc::capsule(float radius, float height, int axis) {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    return d;
}

ShapeDesc ShapeDesc::cylinder(float radius, float height, int axis) {
    ShapeDesc d;
    d.kind = ShapeKind::Cylinder;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    return d;
}

ShapeDesc ShapeDesc::mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, FixtureBackend& backend) {
    // Sizes below 1 mm, zero and negative ones included, are raised to 1 mm.
    constexpr float kMin = 0.001f;
    const float r = std::max(d.radius, kMin);
    const float h = std::max(d.height, kMin);
    switch (d.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(toBt(glm::max(d.halfExtents, glm::vec3(kMin))));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(r);
        case ShapeKind::Capsule: {
            // Radius 0.5 and height 2 give a straight part of 1; height 0.8 would give -0.2, so it
            // becomes 0 and the result is a ball 1 m tall.
            const float mid = std::max(h - 2.0f * r, 0.0f);  // Bullet counts the straight part
            if (d.axis == 0) {
                return std::make_unique<btCapsuleShapeX>(r, mid);
            }
            if (d.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(r, mid);
            }
            return std::make_unique<btCapsuleShape>(r, mid);
        }
        case ShapeKind::Cylinder:
            if (d.axis == 0) {
                // Bullet wants half extents: radius 0.3 and height 2 along x become (1, 0.3, 0.3).
                return std::make_unique<btCylinderShapeX>(btVector3(h * 0.5f, r, r));
            }
            if (d.axis == 2) {
                return std::make_unique<btCylinderShapeZ>(btVector3(r, r, h * 0.5f));
            }
            return std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
        case ShapeKind::Mesh: {
            const std::size_t tris = d.indices.size() / 3;
            if (tris == 0 || d.vertices.empty()) {
                return nullptr;
            }
            // One index out of range rejects the whole mesh before the backend is touched.
            for (std::uint32_t i : d.indices) {
                if (i >= d.vertices.size()) {
                    return nullptr;
                }
            }
            backend.meshVertices.clear();
            for (const glm::vec3& v : d.vertices) {
                backend.meshVertices.insert(backend.meshVertices.end(), {v.x, v.y, v.z});
            }
            // Leftover indices that form no full triangle are dropped: 8 indices keep 6.
            backend.meshIndices.assign(d.indices.begin(), d.indices.begin() + tris * 3);
            // Bullet keeps these pointers without copying, so both vectors must be filled first
            // and stay unchanged while the shape lives.
            backend.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(tris), backend.meshIndices.data(), 3 * sizeof(int),
                static_cast<int>(d.vertices.size()), backend.meshVertices.data(),
                3 * sizeof(btScalar));
            return std::make_unique<btBvhTriangleMeshShape>(backend.meshArray.get(), true);
        }
    }
    return nullptr;
}

Fixture* resolveFixture(const btCollisionObject* object, int childIndex) {
    const auto* ref = static_cast<const BulletUserData*>(object->getUserPointer());
    if (ref == nullptr) {
        return nullptr;
    }
    if (ref->single != nullptr) {
        return ref->single;
    }
    if (ref->children == nullptr) {
        return nullptr;
    }
    const auto& children = *ref->children;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) {
        // An index outside the list, such as -1, is still unambiguous when there is just one
        // child.
        return children.size() == 1 ? children[0] : nullptr;
    }
    return children[static_cast<std::size_t>(childIndex)];
}

}  // namespace dd::physics
