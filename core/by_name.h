#pragma once
// Calls into services that other modules own and that a scene may lack (the persistent ad
// manager), by their registered type name. A type that is not built into the game yet, or has
// no instance in the scene, makes the call a quiet no-op: a missing service never stops a level.
#include <string_view>

#include "platform/object/type_registry.h"

namespace dd {
class Engine;
}

namespace dd::core {

namespace byname {

/// Calls operation `op` on the first active component of the registered type `type` in the
/// engine's world; false when there is no such type, instance or operation.
bool call(dd::Engine& engine, std::string_view type, std::string_view op,
          const dd::OpArg& arg = {});

}  // namespace byname

}  // namespace dd::core
