/*
 * Folds many small renderers into up to three combined meshes and rebuilds them only when a source
 * part differs from its recorded state. start() picks the renderers, switches them off and keeps
 * handles to them in parts_. From then on meshes() is the way in: it asks changed() to compare
 * each part with its snapshot and, on a difference, has merge() rebuild everything and refresh the
 * snapshots. start() has to run first, since parts_ is filled only there.
 */
#include "platform/render/mesh_batch.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/render/mesh_generators.h"
#include "platform/render/scene_components.h"

namespace dd {
namespace {

// Appends `source` to `out`, moved by `toBatch`, its vertices coloured `color`.
void append(Mesh& out, const Mesh& source, const glm::mat4& toBatch, glm::vec4 color) {
    // The source is const and may be shared, so missing normals are computed on a local copy.
    Mesh withNormals;
    const Mesh* m = &source;
    if (source.normals.size() != source.positions.size()) {
        withNormals = source;
        withNormals.recalculateNormals();
        m = &withNormals;
    }
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1) a
    // normal's x is halved, not doubled, before normalizing.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toBatch)));
    // A mirroring transform turns the winding round: swap two corners to keep it clockwise.
    const bool mirrored = glm::determinant(glm::mat3(toBatch)) < 0.0f;
    for (std::size_t i = 0; i < m->positions.size(); ++i) {
        out.positions.push_back(glm::vec3(toBatch * glm::vec4(m->positions[i], 1.0f)));
        out.normals.push_back(glm::normalize(normalMatrix * m->normals[i]));
        out.uvs.push_back(i < m->uvs.size() ? m->uvs[i] : glm::vec2(0.0f));
        out.colors.push_back(i < m->colors.size() ? color * m->colors[i] : color);
    }
    const std::size_t n = m->positions.size();
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const std::uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        // A bad index is dropped with its triangle; offset by base, it could land on another
        // part's vertices.
        if (a >= n || b >= n || c >= n) {
            continue;
        }
        out.indices.insert(out.indices.end(), {base + a, mirrored ? base + c : base + b,
                                               mirrored ? base + b : base + c});
    }
}

}  // namespace

void MeshBatch::start() {
    std::vector<const GameObject*> excluded;
    for (const ObjectRef& e : exclude) {
        if (const GameObject* o = e.get()) {
            excluded.push_back(o);
        }
    }
    // Walks up from the object to the batch's own object, inclusive; an excluded object above the
    // batch has no effect.
    auto isExcluded = [&](const GameObject& o) {
        for (const Transform* t = &o.transform(); t != nullptr; t = t->parent()) {
            if (std::find(excluded.begin(), excluded.end(), &t->gameObject()) != excluded.end()) {
                return true;
            }
            if (t == &transform()) {
                break;
            }
        }
        return false;
    };
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>()) {
        // A mirror's glass shows a picture of its own.
        if (!r->enabled() || !r->texture.empty() || r->transparent || r->color.a < 1.0f ||
            r->gameObject().getComponent<Mirror>() != nullptr || isExcluded(r->gameObject())) {
            continue;
        }
        // Switched off so the part is not drawn twice; its mesh, colour and transform are still
        // read from it.
        r->setEnabled(false);
        parts_.push_back({ComponentRef<MeshRenderer>(r)});
    }
}

// Transforms are not compared, so a part moved within the batch keeps its old place until
// something else triggers a merge.
bool MeshBatch::changed() {
    bool any = !merged_;
    for (Part& p : parts_) {
        MeshRenderer* r = p.renderer.get();
        const bool active = r != nullptr && r->gameObject().activeInHierarchy();
        const MeshPtr mesh = r != nullptr ? r->currentMesh() : nullptr;
        const glm::vec4 color = r != nullptr ? r->color.vec() : glm::vec4(0.0f);
        if (active != p.active || mesh.get() != p.mesh || (mesh && mesh->revision != p.revision) ||
            color != p.color) {
            any = true;
        }
    }
    return any;
}

void MeshBatch::merge() {
    auto lit = std::make_shared<Mesh>(), unlit = std::make_shared<Mesh>(),
         shadow = std::make_shared<Mesh>();
    shadow->name = gameObject().name() + " (shadow)";
    lit->name = gameObject().name() + " (merged)";
    unlit->name = gameObject().name() + " (merged, unlit)";
    const glm::mat4 toBatch = glm::inverse(transform().localToWorld());
    for (Part& p : parts_) {
        MeshRenderer* r = p.renderer.get();
        // The snapshot is taken before inactive parts are skipped; otherwise changed() would
        // report them on every call. A destroyed renderer records the same null values that
        // changed() derives, so it costs one merge.
        p.active = r != nullptr && r->gameObject().activeInHierarchy();
        const MeshPtr mesh = r != nullptr ? r->currentMesh() : nullptr;
        p.mesh = mesh.get();
        p.revision = mesh ? mesh->revision : 0;
        p.color = r != nullptr ? r->color.vec() : glm::vec4(0.0f);
        if (!p.active || !mesh) {
            continue;
        }
        // The offset is applied first, in the part's own space, then the part's transform, then
        // the step into batch space.
        const glm::mat4 model = toBatch * glm::translate(r->transform().localToWorld(), r->offset);
        append(r->unlit ? *unlit : *lit, *mesh, model, p.color);
        // The shadow is drawn in software on the main thread, so it takes each bulky part's
        // box (twelve triangles, not the part's hundreds); small and thin parts (lamps,
        // handles, rungs, bands, panes) vanish in a shadow and are left out.
        glm::vec3 lo, hi;
        mesh->bounds(lo, hi);
        const glm::vec3 extent = hi - lo;
        // Measured in the mesh's own units, before the part's scale: 2.5 x 1.2 x 6 passes, a 1 x 1
        // x 0.02 pane fails on thickness.
        if (castShadow && !r->unlit && std::max({extent.x, extent.y, extent.z}) >= 0.5f &&
            std::min({extent.x, extent.y, extent.z}) >= 0.1f) {
            append(*shadow, *meshgen::box(extent),
                   model * glm::translate(glm::mat4(1.0f), (lo + hi) * 0.5f), p.color);
        }
    }
    lit->markChanged();
    unlit->markChanged();
    merged_ = true;
    lit_ = lit->indices.empty() ? nullptr : lit;
    unlit_ = unlit->indices.empty() ? nullptr : unlit;
    shadow->markChanged();
    shadow_ = shadow->indices.empty() ? nullptr : shadow;
}

void MeshBatch::meshes(MeshPtr& lit, MeshPtr& unlit, MeshPtr& shadow) {
    if (changed()) {
        merge();
    }
    lit = lit_;
    unlit = unlit_;
    shadow = shadow_;
}

// The strings are separate from the member names, so renaming a member does not rename its field.
static const Register<MeshBatch> registerMeshBatch("MeshBatch", [](auto& t) {
    t.field("exclude", &MeshBatch::exclude);
    t.field("castShadow", &MeshBatch::castShadow);
    t.field("groundHeight", &MeshBatch::groundHeight);
});

}  // namespace dd
