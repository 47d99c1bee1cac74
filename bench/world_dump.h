/*
 * Builds up one JSON document in memory and writes it to a file on request. Construction walks the
 * world's bodies once, turning fixtures into entries under "objects" and giving each non-static
 * body an index. Later calls look those bodies up again by serial and append one entry each to
 * "steps", where the pose at position i belongs to the body with index i. That shared index ties
 * an object's geometry to its motion, so the order set at construction must not change.
 */
#pragma once
// Records the game's physics world for bench_bullet_floor: every collision object as Bullet
// holds it (a body's solid fixtures as one compound, each trigger and mesh on its own), its
// kind, trigger flag, whether anyone hears it and layer filter, then the moving bodies' poses and the wheels' rays
// step by step. Written as JSON (see bullet_floor.cpp for the reading side).
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"

namespace dd::bench {

// Holds a reference to the world, which must outlive the recorder. Bodies added after construction
// are not picked up.
class WorldDump {
  public:
    /// Takes the objects as they stand now; the moving bodies are the ones stepped from here.
    explicit WorldDump(const physics::PhysicsWorld& world) : world_(world) {
        for (const auto& body : world.bodies())
            addBody(*body);
        // At the top level "moving" is a count; inside an object the same key is an index into
        // each step's poses.
        dump_["moving"] = moving_.size();
    }

    /// Records one step: call after each physics step.
    void recordStep() {
        nlohmann::json step;
        step["poses"] = nlohmann::json::array();
        step["velocity"] = {0.0f, 0.0f, 0.0f};
        step["rays"] = nlohmann::json::array();
        for (std::size_t i = 0; i < moving_.size(); ++i) {
            // Looked up afresh by serial each step, since a body may be gone by now. Its last pose
            // is then repeated, which keeps the pose list the same length and the indices valid.
            const physics::Body* b = world_.body(moving_[i]);
            if (b != nullptr)
                last_[i] = pose(b->pose());
            step["poses"].push_back(last_[i]);
            if (b == nullptr || b->kind() != physics::BodyKind::Dynamic)
                continue;
            const glm::vec3 v = b->velocity();
            // There is one velocity per step: the last dynamic body in index order sets it, and it
            // stays zero if there is none.
            step["velocity"] = {v.x, v.y, v.z};
            const physics::Pose p = b->pose();
            const glm::vec3 down = p.rotation * glm::vec3(0.0f, -1.0f, 0.0f);
            for (const auto& w : b->wheels()) {
                const glm::vec3 from = p.position + p.rotation * w->mount;
                // The ray runs from the mount along the body's own down axis, not the world's.
                // With a suspension distance of 0.3 and a radius of 0.5 it is 0.8 long; a negative
                // distance counts as zero.
                const glm::vec3 to =
                    from + down * (std::max(w->settings.suspensionDistance, 0.0f) + w->settings.radius);
                step["rays"].push_back({{from.x, from.y, from.z}, {to.x, to.y, to.z}});
            }
        }
        dump_["steps"].push_back(std::move(step));
    }

    // The "steps" key first appears with the first recorded step, so its absence means zero.
    std::size_t steps() const { return dump_.contains("steps") ? dump_["steps"].size() : 0; }

    bool write(const std::string& file) const {
        std::ofstream out(file);
        out << dump_;
        return static_cast<bool>(out);
    }

  private:
    // Seven numbers: position, then the quaternion with w last, whereas glm's constructor takes w
    // first.
    static nlohmann::json pose(const physics::Pose& p) {
        return {p.position.x, p.position.y, p.position.z, p.rotation.x,
                p.rotation.y, p.rotation.z, p.rotation.w};
    }

    static nlohmann::json shape(const physics::ShapeDesc& s) {
        using physics::ShapeKind;
        nlohmann::json j;
        switch (s.kind) {
            case ShapeKind::Box:
                j = {{"kind", "box"}, {"half", {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}}};
                break;
            case ShapeKind::Sphere:
                j = {{"kind", "sphere"}, {"radius", s.radius}};
                break;
            case ShapeKind::Capsule:
                j = {{"kind", "capsule"}, {"radius", s.radius}, {"height", s.height}};
                break;
            case ShapeKind::Cylinder:
                j = {{"kind", "cylinder"}, {"radius", s.radius}, {"height", s.height}};
                break;
            case ShapeKind::Mesh: {
                j = {{"kind", "mesh"}, {"indices", s.indices}};
                j["vertices"] = nlohmann::json::array();
                for (const glm::vec3& v : s.vertices)
                    j["vertices"].push_back({v.x, v.y, v.z});
                break;
            }
        }
        return j;
    }

    // Bit n is set when the layer collides with layer n: colliding with 0 and 5 gives 1 + 32 = 33.
    std::uint32_t maskOf(int layer) const {
        std::uint32_t mask = 0;
        for (int other = 0; other < 32; ++other)
            if (world_.layersCollide(layer, other))
                mask |= 1u << other;
        return mask;
    }

    void addBody(const physics::Body& body) {
        const int kind = body.kind() == physics::BodyKind::Static      ? 0
                         : body.kind() == physics::BodyKind::Kinematic ? 1
                                                                       : 2;
        nlohmann::json movingIndex;
        if (kind != 0) {
            // The index is the list's size before the push, so the first moving body gets 0. For
            // static bodies it stays null and the "moving" key is left out.
            movingIndex = moving_.size();
            moving_.push_back(body.serial());
            last_.push_back(pose(body.pose()));
        }
        const physics::Pose identity{};
        nlohmann::json compound = {{"body", body.serial()}, {"kind", kind},    {"trigger", false},
                                   {"compound", true},       {"mass", body.mass()},
                                   {"pose", pose(body.pose())}, {"local", pose(identity)}};
        compound["shapes"] = nlohmann::json::array();
        std::uint32_t group = 0, mask = 0;
        bool heard = false;
        for (const auto& f : body.fixtures()) {
            const physics::FixtureDesc& d = f->desc();
            if (d.trigger || d.shape.kind == physics::ShapeKind::Mesh) {
                nlohmann::json own = {{"body", body.serial()},
                                      {"kind", kind},
                                      {"trigger", d.trigger},
                                      {"heard", d.hearing.heard},
                                      {"compound", false},
                                      {"pose", pose(f->worldPose())},
                                      {"local", pose(d.local)},
                                      {"group", 1u << (d.layer & 31)},
                                      {"mask", maskOf(d.layer)}};
                // The fixture's offset is already in its world pose, so the shape inside sits at
                // identity.
                own["shapes"] = {{{"shape", shape(d.shape)}, {"local", pose(identity)}}};
                if (!movingIndex.is_null())
                    own["moving"] = movingIndex;
                dump_["objects"].push_back(std::move(own));
                continue;
            }
            compound["shapes"].push_back({{"shape", shape(d.shape)}, {"local", pose(d.local)}});
            heard = heard || d.hearing.heard;
            // Solids on layers 0 and 3 give the compound group 1 | 8 = 9; its mask is likewise the
            // union of theirs.
            group |= 1u << (d.layer & 31);
            mask |= maskOf(d.layer);
        }
        if (compound["shapes"].empty())
            return;  // a body without solids has nothing to collide with
        compound["heard"] = heard;
        compound["group"] = group;
        compound["mask"] = mask;
        if (!movingIndex.is_null())
            compound["moving"] = movingIndex;
        dump_["objects"].push_back(std::move(compound));
    }

    const physics::PhysicsWorld& world_;
    nlohmann::json dump_;
    std::vector<std::uint64_t> moving_;  // body serials
    // Runs parallel to moving_ and is seeded at construction, so a pose exists even for a body
    // that vanishes before the first step.
    std::vector<nlohmann::json> last_;   // each moving body's last pose
};

}  // namespace dd::bench
