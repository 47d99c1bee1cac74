#include "core/ad_requests.h"

#include <string_view>

#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"

namespace ads {
namespace {

// The ad manager is found by its registered type name: a game built without it, or a scene
// reached without one, makes every call a quiet no-op.
dd::Component* manager() {
    const dd::TypeInfo* type = dd::TypeRegistry::instance().find("AdsManagerWrapper");
    if (!type || !dd::Engine::exists())
        return nullptr;
    return dd::Engine::current().world().findComponentOfType(*type);
}

void call(std::string_view op, const dd::OpArg& arg = {}) {
    dd::Component* m = manager();
    if (const dd::OpInfo* info = m ? m->type().op(op) : nullptr)
        info->call(*m, arg);
}

}  // namespace

bool managerExists() {
    return manager() != nullptr;
}

void showInterstitial() {
    call("ShowInterstitial");
}

void showTopBanner() {
    // The anchor goes by name; the manager adds its own adaptive size.
    dd::OpArg top;
    top.kind = dd::OpArg::Kind::String;
    top.text = "Top";
    call("ShowBanner", top);
}

void initialize(bool consent) {
    dd::OpArg answer;
    answer.kind = dd::OpArg::Kind::Number;
    answer.number = consent ? 1.0 : 0.0;
    call("initialize", answer);
}

void showAppOpen() {
    call("ShowAppOpen");
}

}  // namespace ads
