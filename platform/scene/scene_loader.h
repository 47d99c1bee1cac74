#pragma once
// Scene files as data: a tree of objects with name, tag, layer, active flag, transform,
// components and children. Comments are allowed.
//
//   {
//     "objects": [
//       { "name": "_Manager", "tag": "Untagged", "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "GamePlay", "vehicles": ["/Vehicles/TruckLoader"] } ],
//         "children": [ ... ] },
//       { "template": "prefabs/FuelTruck", "name": "FuelTruck", "position": [10, 0, 0],
//         "overrides": { "Body/Wheel1:WheelCollider.radius": 0.52, "Lights@active": false } }
//     ]
//   }
//
// A template file holds one object (a prefab); an instance may change its name and transform,
// set fields and object properties of its parts through "overrides" ("path:Type.field" and
// "path@property" with an empty path for the template's root), and add "components" to its
// root and "children". Templates are looked up in the scenes folder, then in the game's own
// (so test scenes can use the game's prefabs).
// References inside a template start with "./" (from the template's root).
// A component's type is named by "type"; a component with a field of its own called "type"
// is written { "component": "OnEventAd", "type": "Int" } instead.
//
// Bad data fails the whole load with one error that names the file, the object path and the
// field; nothing of a failed load enters the world.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace dd {

class GameObject;
class SceneManager;
class Transform;
class World;
namespace json_text {
class Value;
}

struct SceneLoadResult {
    std::vector<GameObject*> roots;  ///< detached roots, ready for World::addToWorld
    std::string error;               ///< empty on success
    bool ok() const { return error.empty(); }
};

class SceneLoader {
  public:
    /// Builds into `world`; templates are found through `scenes`.
    SceneLoader(World& world, const SceneManager& scenes);

    /// Builds the objects of a scene file, detached from the world.
    SceneLoadResult loadFile(const std::string& file);
    /// Builds the objects of parsed scene data (`source` names it in errors).
    SceneLoadResult loadJson(const nlohmann::json& scene, const std::string& source);
    /// Builds one instance of a template (under `parent`, or a root), detached.
    SceneLoadResult instantiateTemplate(const std::string& templatePath, Transform* parent);
    /// Builds a copy of a live object's subtree, detached: its fields are copied, references
    /// into the copied subtree point into the copy, others stay as they were.
    SceneLoadResult copyObject(const GameObject& original, Transform* parent);

    /// Parses a JSON file that may hold comments; returns nullopt and sets error on failure.
    static std::optional<nlohmann::json> parseFile(const std::string& file, std::string& error);
    /// The scene data of a live subtree (what copyObject loads back).
    static nlohmann::json describe(const GameObject& object);

  private:
    SceneLoadResult loadScene(const json_text::Value& scene, const std::string& source);

    World& world_;
    const SceneManager& scenes_;
};

}  // namespace dd
