#pragma once
// A call that a UI event makes: an operation registered on a component, by name, with an
// optional argument. In scene files:
//   { "target": "/_Manager:UIManager", "op": "OnGearPressed", "arg": 3 }
// "arg" may be a number, a bool, a string, or an object path ("/Canvas/Gear3", "self" for the
// UI element itself).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/object/field_codec.h"
#include "platform/object/type_registry.h"

namespace dd {

struct UiAction {
    AnyComponentRef target;
    std::string op;
    nlohmann::json arg;      ///< null for none
    std::string targetPath;  ///< as written, for error lines

    /// Calls the operation; `self` is the element that raised the event.
    void invoke(GameObject& self) const;
};

/// Calls every action of a list in order.
void invokeAll(const std::vector<UiAction>& actions, GameObject& self);

template <>
struct FieldCodec<UiAction> {
    static nlohmann::json read(const UiAction& a);
    static std::string write(UiAction& a, const nlohmann::json& j, FieldContext& ctx);
};

}  // namespace dd
