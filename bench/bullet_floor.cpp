// The floor under the town's physics step: Bullet alone stepping the game's own world, as the
// town benchmark dumped it (every collision object with its shapes, kind, trigger flag and
// filter; the moving bodies' poses step by step; the truck's wheel rays). It pairs with the
// same filter and broadphase settings as the game, casts the same rays and steps once per recorded step, and prints
// the microseconds per step of the fastest of a few replays:
//   build/default/bench/bench_bullet_floor DUMP.json
// It steps the world class the game steps (platform/physics/moving_world.h, Bullet only).
// bench_town_scene writes the dump and runs this program in the same run (see there).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/physics/moving_world.h"

namespace {

using nlohmann::json;

// What the game's pair filter needs to know of an object.
struct Tag {
    int body = 0;  // objects of one body never pair
    int kind = 0;  // 0 static, 1 kinematic, 2 dynamic
    bool trigger = false;
    bool heard = true;  // someone listens for its trigger news
};

const Tag* tagOf(const btBroadphaseProxy* p) {
    return static_cast<const Tag*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
}

// The game's rule: layers first; never within a body; two solids of which neither is simulated
// make no pair; two static objects never do.
struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const Tag* a = tagOf(p0);
        const Tag* b = tagOf(p1);
        if (a->body == b->body)
            return false;
        if (a->kind != 2 && !a->trigger && b->kind != 2 && !b->trigger)
            return false;
        if ((a->trigger || b->trigger) && !a->heard && !b->heard)
            return false;
        return a->kind != 0 || b->kind != 0;
    }
};

btVector3 vec(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
btTransform pose(const json& j) {
    // [x, y, z, qx, qy, qz, qw]
    return btTransform(btQuaternion(j[3].get<float>(), j[4].get<float>(), j[5].get<float>(),
                                    j[6].get<float>()),
                       btVector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
}

// One recorded step, read from the dump before the clock starts.
struct Step {
    std::vector<btTransform> poses;  // by moving body
    btVector3 velocity{0, 0, 0};      // the truck's
    std::vector<std::pair<btVector3, btVector3>> rays;
};

struct Floor {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    dd::physics::MovingWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::vector<std::vector<btScalar>> vertices;
    std::vector<std::vector<int>> indices;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Tag> tags;
    // moving body index -> its objects and their local poses
    std::vector<std::vector<std::pair<btCollisionObject*, btTransform>>> moving;
    int truckBody = -1;

    btCollisionShape* shape(const json& s) {
        const std::string kind = s["kind"];
        std::unique_ptr<btCollisionShape> made;
        if (kind == "box") {
            made = std::make_unique<btBoxShape>(vec(s["half"]));
        } else if (kind == "sphere") {
            made = std::make_unique<btSphereShape>(s["radius"].get<float>());
        } else if (kind == "capsule") {
            made = std::make_unique<btCapsuleShape>(s["radius"].get<float>(),
                                                    s["height"].get<float>() - 2 * s["radius"].get<float>());
        } else if (kind == "cylinder") {
            const float r = s["radius"], h = s["height"];
            made = std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
        } else {
            vertices.emplace_back();
            for (const auto& v : s["vertices"])
                for (int i = 0; i < 3; ++i)
                    vertices.back().push_back(v[i].get<float>());
            indices.emplace_back(s["indices"].get<std::vector<int>>());
            meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indices.back().size() / 3), indices.back().data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(vertices.back().size() / 3),
                vertices.back().data(), 3 * static_cast<int>(sizeof(btScalar))));
            made = std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true);
        }
        shapes.push_back(std::move(made));
        return shapes.back().get();
    }

    void build(const json& dump) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        // The game's broadphase settings (platform/physics/physics_world.cpp).
        broadphase.setVelocityPrediction(1.0f);
        broadphase.m_fupdates = 0;
        const json& objs = dump["objects"];
        tags.reserve(objs.size());  // user pointers point into it
        moving.resize(dump["moving"].get<std::size_t>());
        for (const json& o : objs) {
            Tag t{o["body"].get<int>(), o["kind"].get<int>(), o["trigger"].get<bool>(),
                  o.value("heard", true)};
            tags.push_back(t);
            btCollisionShape* s = nullptr;
            if (o["shapes"].size() == 1 && o["compound"] == false) {
                s = shape(o["shapes"][0]["shape"]);
            } else {
                auto compound = std::make_unique<btCompoundShape>(false);
                for (const json& c : o["shapes"])
                    compound->addChildShape(pose(c["local"]), shape(c["shape"]));
                shapes.push_back(std::move(compound));
                s = shapes.back().get();
            }
            std::unique_ptr<btCollisionObject> obj;
            if (!t.trigger && o["compound"] == true) {
                const float mass = t.kind == 2 ? o["mass"].get<float>() : 0.0f;
                btVector3 inertia(0, 0, 0);
                if (mass > 0)
                    s->calculateLocalInertia(mass, inertia);
                obj = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, s, inertia));
            } else {
                obj = std::make_unique<btCollisionObject>();
                obj->setCollisionShape(s);
            }
            int flags = obj->getCollisionFlags();
            if (t.trigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (t.kind == 0)
                flags |= btCollisionObject::CF_STATIC_OBJECT;
            if (t.kind == 1)
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            obj->setCollisionFlags(flags);
            obj->setActivationState(t.kind == 0 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
            obj->setWorldTransform(pose(o["pose"]));
            obj->setUserPointer(&tags.back());
            const int group = o["group"], mask = o["mask"];
            if (auto* rb = btRigidBody::upcast(obj.get()))
                world.addRigidBody(rb, group, mask);
            else
                world.addCollisionObject(obj.get(), group, mask);
            if (o.contains("moving"))
                moving[o["moving"].get<std::size_t>()].push_back({obj.get(), pose(o["local"])});
            if (t.kind == 2)
                truckBody = t.body;
            objects.push_back(std::move(obj));
        }
    }

    // The wheels' rays skip the truck's own objects and every trigger, as the game's do.
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btVector3& a, const btVector3& b, int body) : ClosestRayResultCallback(a, b), body(body) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Tag* t = tagOf(proxy);
            return t->body != body && !t->trigger;
        }
        int body;
    };

    void step(const Step& s) {
        for (std::size_t i = 0; i < moving.size() && i < s.poses.size(); ++i) {
            for (auto& [obj, local] : moving[i]) {
                obj->setWorldTransform(s.poses[i] * local);
                if (auto* rb = btRigidBody::upcast(obj); rb && !rb->isStaticOrKinematicObject()) {
                    rb->setLinearVelocity(s.velocity);
                    rb->clearForces();
                }
            }
        }
        for (const auto& [from, to] : s.rays) {
            Ray cb(from, to, truckBody);
            world.rayTest(from, to, cb);
        }
        world.stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bullet_floor DUMP.json\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "bench_bullet_floor: cannot read %s\n", argv[1]);
        return 2;
    }
    const json dump = json::parse(in);
    std::vector<Step> steps;
    for (const json& j : dump["steps"]) {
        Step s;
        for (const json& p : j["poses"])
            s.poses.push_back(pose(p));
        s.velocity = vec(j["velocity"]);
        for (const json& r : j["rays"])
            s.rays.push_back({vec(r[0]), vec(r[1])});
        steps.push_back(std::move(s));
    }
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        Floor floor;
        floor.build(dump);
        // The first steps settle the broadphase (every new object is tested once), as the
        // game's scene load does before the recording starts.
        for (int i = 0; i < 5; ++i)
            floor.world.stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
        const auto t0 = std::chrono::steady_clock::now();
        for (const Step& s : steps)
            floor.step(s);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::printf("objects %zu steps %zu floor_us_per_step %.2f\n", dump["objects"].size(),
                steps.size(), best / static_cast<double>(std::max<std::size_t>(steps.size(), 1)));
    return 0;
}
