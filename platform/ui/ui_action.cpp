/*
 * Carries out UI calls that are stored as data. The codec fills an action from scene JSON and has
 * its component looked up by path; when an event comes, invoke finds the operation by name on that
 * component's type and converts the JSON argument. A wrong operation name therefore shows up as a
 * log line at the event, not as an error from the codec.
 */
#include "platform/ui/ui_action.h"

#include "platform/base/log.h"
#include "platform/frame/engine.h"

namespace dd {

void UiAction::invoke(GameObject& self) const {
    Component* c = target.get();
    if (!c) {
        log::error("UI action \"" + op + "\": its target " + targetPath + " is gone");
        return;
    }
    const OpInfo* info = c->type().op(op);
    if (!info) {
        log::error("UI action: " + c->type().name + " has no operation \"" + op + "\"");
        return;
    }
    // Stays at its default when the argument is null, an array or an object.
    OpArg a;
    if (arg.is_number()) {
        a.kind = OpArg::Kind::Number;
        a.number = arg.get<double>();
    } else if (arg.is_boolean()) {
        a.kind = OpArg::Kind::Number;
        a.number = arg.get<bool>() ? 1.0 : 0.0;
    } else if (arg.is_string()) {
        const std::string s = arg.get<std::string>();
        if (s == "self") {
            a.kind = OpArg::Kind::Object;
            a.object = &self;
        } else if (!s.empty() && s.front() == '/') {
            a.kind = OpArg::Kind::Object;
            // The path is looked up at each call, so it finds the object that has this path now.
            a.object = self.world().findByPath(s);
        } else {
            a.kind = OpArg::Kind::String;
            a.text = s;
        }
    }
    info->call(*c, a);
}

void invokeAll(const std::vector<UiAction>& actions, GameObject& self) {
    // Copy: an action may load a scene or change the list's owner.
    const auto copy = actions;
    for (const auto& a : copy)
        a.invoke(self);
}

nlohmann::json FieldCodec<UiAction>::read(const UiAction& a) {
    // A live target gives its own path; the text as written is the fallback once it is gone.
    nlohmann::json j{{"target", a.target.get() ? componentPath(a.target.get()) : a.targetPath},
                     {"op", a.op}};
    if (!a.arg.is_null())
        j["arg"] = a.arg;
    return j;
}

std::string FieldCodec<UiAction>::write(UiAction& a, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("op") ||
        !j["op"].is_string())
        return detail::expected("an action {\"target\": \"/path:Type\", \"op\": \"Name\"}", j);
    // Refusing other keys turns a slip such as "args" into an error instead of a lost argument.
    // The action is still unchanged at this point.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "op" && it.key() != "arg")
            return "unknown action key \"" + it.key() + "\"";
    a.targetPath = j["target"].get<std::string>();
    a.op = j["op"].get<std::string>();
    a.arg = j.contains("arg") ? j["arg"] : nlohmann::json();
    const std::string path = a.targetPath;
    const std::string op = a.op;
    // The callback keeps a reference to the action, so the action must stay at its address until
    // the callback has run.
    ctx.resolveComponent(path, typeOf<Component>(),
                         [&a](Component* c) { a.target = AnyComponentRef(c); });
    return "";
}

}  // namespace dd
