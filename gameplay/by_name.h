#pragma once
// Calls into components that other modules own (the vehicle controller, the chase camera, the
// ad manager, sound sources) by their registered type name. A type that is not built into the
// game yet, or not present in the scene, makes every call here a quiet no-op: a missing
// service never stops a level.
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/type_registry.h"

namespace dd {
class GameObject;
}

namespace byname {

/// The first component of the registered type `type` on `object`, or nullptr.
dd::Component* componentOn(const dd::GameObject* object, std::string_view type);
/// The first component of that type on an active object of the world, or nullptr.
dd::Component* findActive(std::string_view type);
/// Calls a registered operation; false when there is no component or no such operation.
bool call(dd::Component* component, std::string_view op, const dd::OpArg& arg = {});
/// A number or string argument for call().
dd::OpArg number(double value);
dd::OpArg text(std::string_view value);
/// A registered field's value, or null.
nlohmann::json read(const dd::Component* component, std::string_view field);
/// Sets a registered field from a value in scene-file form; references are object paths and
/// resolve at once. False when the field is missing or the value does not fit.
bool write(dd::Component* component, std::string_view field, const nlohmann::json& value);
/// The scene-file form of an object reference: its path, or null.
nlohmann::json pathOf(const dd::GameObject* object);

}  // namespace byname
