/*
 * Turns references into path text and checks JSON colours and floats for the field codecs. The
 * readers signal failure with a non-empty message or false, and then leave the target as it was.
 */
#include "platform/object/field_codec.h"

#include "platform/base/json_text.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd {

std::string FieldContext::pathOf(const GameObject* object) {
    return object ? object->path() : "";
}

std::string componentPath(const Component* c) {
    return c ? c->gameObject().path() + ":" + c->type().name : "";
}

namespace detail {

std::string expected(const char* what, const nlohmann::json& got) {
    return std::string("expected ") + what + ", got " + json_text::excerpt(got);
}

std::string readColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] gives (1, 0.5, 0, 1).
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || !readFloat(j[i], ch[i]))
                return expected("a colour [r, g, b, a]", j);
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return "";
    }
    if (j.is_string()) {
        if (auto c = Color::fromHex(j.get<std::string>())) {
            out = *c;
            return "";
        }
    }
    return expected("a colour [r, g, b, a] or \"#rrggbb\"", j);
}

bool readFloat(const nlohmann::json& j, float& out) {
    const double d = j.get<double>();
    // Negated so that NaN fails too. 1e39 is past the float maximum of about 3.4e38, and casting
    // it would be undefined.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace detail
}  // namespace dd
