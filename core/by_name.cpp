/*
 * Resolves a component type and one of its operations from their registered names on every call,
 * and returns false before running anything when one of them is missing.
 */
#include "core/by_name.h"

#include "platform/frame/engine.h"

namespace byname {

bool call(std::string_view type, std::string_view op, const dd::OpArg& arg) {
    const dd::TypeInfo* info = dd::TypeRegistry::instance().find(type);
    if (!info || !dd::Engine::exists())
        return false;
    dd::Component* component = dd::Engine::current().world().findComponentOfType(*info);
    const dd::OpInfo* operation = component ? info->op(op) : nullptr;
    if (!operation)
        return false;
    operation->call(*component, arg);
    return true;
}

}  // namespace byname
