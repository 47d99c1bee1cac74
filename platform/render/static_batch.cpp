#include "platform/render/static_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_generators.h"
#include "platform/render/scene_components.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"

namespace dd {

namespace {

// Faces narrower than this (window reveals, rails, lamp arms) are left out of a cell's
// stand-in for the distance, metres.
constexpr float kDistantDetail = 0.1f;

// Width of the triangle a-b-c across its longest side.
float narrowness(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const float longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
    return longest > 0.0f ? glm::length(glm::cross(b - a, c - a)) / longest : 0.0f;
}

// Appends `part` (object space) to `into` (batch space) with a colour baked in; with
// `minWidth`, only its triangles at least that wide (and the corners they use).
void append(Mesh& into, const Mesh& part, const glm::mat4& toBatch, glm::vec4 color,
            float minWidth = 0.0f) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toBatch)));
    std::vector<glm::vec3> moved;
    moved.reserve(part.positions.size());
    for (const glm::vec3& p : part.positions) {
        moved.push_back(glm::vec3(toBatch * glm::vec4(p, 1.0f)));
    }
    constexpr std::uint32_t kUnused = ~0u;
    std::vector<std::uint32_t> at(part.positions.size(), kUnused);  // part corner → batch corner
    auto corner = [&](std::uint32_t i) {
        if (at[i] == kUnused) {
            at[i] = static_cast<std::uint32_t>(into.positions.size());
            into.positions.push_back(moved[i]);
            into.normals.push_back(i < part.normals.size()
                                       ? glm::normalize(normalMatrix * part.normals[i])
                                       : glm::vec3(0, 1, 0));
            into.colors.push_back(i < part.colors.size() ? part.colors[i] * color : color);
        }
        return at[i];
    };
    // A mirrored part turns its triangles inside out: put the winding back.
    const bool mirrored = glm::determinant(glm::mat3(toBatch)) < 0.0f;
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = part.indices[i], b = part.indices[mirrored ? i + 2 : i + 1],
                            c = part.indices[mirrored ? i + 1 : i + 2];
        if (minWidth > 0.0f && narrowness(moved[a], moved[b], moved[c]) < minWidth) {
            continue;
        }
        into.indices.insert(into.indices.end(), {corner(a), corner(b), corner(c)});
    }
}

// A town repeats its windows, posts and kerbs: the parts of one shape share one generated
// mesh (the same one each renderer would make of it). Sizes are compared bit for bit.
class SharedShapes {
  public:
    MeshPtr of(MeshRenderer& m) {
        if (!m.drawsItsShape())
            return m.currentMesh();
        Key key{m.shape, {m.size.x, m.size.y, m.size.z, m.cornerRadius, m.topScale.x, m.topScale.y,
                          m.topShift}};
        auto [it, added] = meshes_.try_emplace(std::move(key));
        if (added)
            it->second = meshgen::byKind(m.shape, m.size, {m.cornerRadius, m.topScale, m.topShift});
        return it->second;
    }

  private:
    struct Key {
        std::string shape;
        std::array<float, 7> numbers;
        bool operator==(const Key& o) const {
            return shape == o.shape &&
                   std::memcmp(numbers.data(), o.numbers.data(), sizeof numbers) == 0;
        }
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string>()(k.shape);
            for (const float f : k.numbers) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                h = h * 1000003u ^ bits;
            }
            return h;
        }
    };
    std::unordered_map<Key, MeshPtr, Hash> meshes_;
};

// Nothing on the object but its mesh: once merged, it is not needed as an object.
bool onlyItsMesh(const GameObject& o) {
    return o.components().size() == 1 && o.transform().children().empty() && o.tag() == "Untagged";
}

bool mergeable(const GameObject& o, const MeshRenderer& m) {
    if (!m.enabled() || !o.activeInHierarchy() || !m.texture.empty() || m.transparent ||
        m.color.a < 0.999f)
        return false;
    // Lamps and other parts with behaviours of their own may change while the game runs.
    for (const auto& c : o.components()) {
        if (c.get() == &m || dynamic_cast<const Collider*>(c.get()) != nullptr)
            continue;
        return false;
    }
    return true;
}

}  // namespace

void StaticBatch::start() {
    const glm::mat4 toRoot = glm::inverse(transform().localToWorld());
    // What a cell is merged from. The merging waits for the cell's first draw: a run without
    // a window never draws, and a big town's merge is a good part of its load.
    struct Part {
        MeshPtr mesh;
        glm::mat4 toBatch;
        glm::vec4 color;
    };
    // (cell x, cell z, unlit) → its parts
    std::map<std::tuple<int, int, bool>, std::vector<Part>> cells;
    // (cell x, cell z, ground height) → the parts that cast a shadow onto that ground
    std::map<std::tuple<int, int, float>, std::vector<Part>> shadows;
    std::vector<GameObject*> spent;
    SharedShapes shapes;
    for (MeshRenderer* m : gameObject().getComponentsInChildren<MeshRenderer>()) {
        GameObject& o = m->gameObject();
        if (!mergeable(o, *m))
            continue;
        const MeshPtr part = shapes.of(*m);
        if (!part || part->indices.empty())
            continue;
        const glm::mat4 model = glm::translate(o.transform().localToWorld(), m->offset);
        const glm::vec3 at = o.transform().position();
        const int cx = static_cast<int>(std::floor(at.x / cellSize));
        const int cz = static_cast<int>(std::floor(at.z / cellSize));
        if (m->castShadow)
            shadows[std::make_tuple(cx, cz, m->shadowGround)].push_back(
                {part, toRoot * model, glm::vec4(1.0f)});
        if (!m->shadowOnly)
            cells[std::make_tuple(cx, cz, m->unlit)].push_back(
                {part, toRoot * model, m->color.vec()});
        m->setEnabled(false);
        ++merged_;
        if (onlyItsMesh(o))
            spent.push_back(&o);
    }
    for (auto& [key, parts] : cells) {
        const auto& [x, z, unlit] = key;
        GameObject& holder = gameObject().world().createObject(
            "Batch" + std::to_string(x) + "_" + std::to_string(z) + (unlit ? "_unlit" : ""));
        holder.transform().setParent(&transform(), false);
        auto& r = holder.addComponent<MeshRenderer>();
        r.unlit = unlit;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gameObject().name() + " batch";
        mesh->distant = std::make_shared<Mesh>();
        mesh->distant->name = gameObject().name() + " batch (distant)";
        r.setMesh(mesh, [parts = std::move(parts)](Mesh& cell) {
            for (const Part& p : parts) {
                append(cell, *p.mesh, p.toBatch, p.color);
                append(*cell.distant, *p.mesh, p.toBatch, p.color, kDistantDetail);
            }
            cell.markChanged();
            cell.distant->markChanged();
            cell.distantDetail = kDistantDetail;
            cell.distantFor = cell.revision;
        });
    }
    for (auto& [key, parts] : shadows) {
        const auto& [x, z, ground] = key;
        GameObject& holder = gameObject().world().createObject(
            "Batch" + std::to_string(x) + "_" + std::to_string(z) + "_shadow");
        holder.transform().setParent(&transform(), false);
        auto& r = holder.addComponent<MeshRenderer>();
        r.castShadow = r.shadowOnly = true;
        r.shadowGround = ground;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gameObject().name() + " batch (shadow)";
        r.setMesh(mesh, [parts = std::move(parts)](Mesh& shadow) {
            for (const Part& p : parts)
                append(shadow, *p.mesh, p.toBatch, p.color);
            shadow.markChanged();
        });
    }
    for (GameObject* o : spent)
        gameObject().world().destroy(*o);
}

static const Register<StaticBatch> registerStaticBatch("StaticBatch", [](auto& t) {
    t.field("cellSize", &StaticBatch::cellSize);
});

}  // namespace dd
