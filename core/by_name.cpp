/*
 * Resolves the type name, then a live component, then the operation; a failure at any step returns
 * false before anything is called, so true means the operation was invoked.
 */
#include "core/by_name.h"

#include "platform/frame/engine.h"

namespace dd::core {

namespace byname {

bool call(dd::Engine& engine, std::string_view type, std::string_view op, const dd::OpArg& arg) {
    const dd::TypeInfo* info = dd::TypeRegistry::instance().find(type);
    if (!info)
        return false;
    dd::Component* component = engine.world().findComponentOfType(*info);
    const dd::OpInfo* operation = component ? info->op(op) : nullptr;
    if (!operation)
        return false;
    operation->call(*component, arg);
    return true;
}

}  // namespace byname

}  // namespace dd::core
