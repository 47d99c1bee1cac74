#pragma once
// Scene data for plain records (a struct of fields inside a component field): a JSON object
// whose keys are the record's field names. Missing keys keep their defaults; an unknown key is
// an error that names it.
//
//   template <> struct dd::RecordFields<JointSpring> {
//       static constexpr auto fields = std::make_tuple(
//           std::pair{"spring", &JointSpring::spring}, std::pair{"damper", &JointSpring::damper});
//   };
#include <string>
#include <tuple>
#include <utility>

#include "platform/object/field_codec.h"

namespace dd {

template <class T>
struct RecordFields;

namespace detail {
template <class T>
concept Record = requires {
    RecordFields<T>::fields;
};
}  // namespace detail

template <detail::Record T>
struct FieldCodec<T> {
    static nlohmann::json read(const T& v) {
        nlohmann::json out = nlohmann::json::object();
        std::apply(
            [&](const auto&... f) {
                ((out[f.first] = FieldCodec<std::remove_cvref_t<decltype(v.*(f.second))>>::read(
                      v.*(f.second))),
                 ...);
            },
            RecordFields<T>::fields);
        return out;
    }
    static std::string write(T& v, const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_object()) {
            return detail::expected("an object of named fields", j);
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string err = "unknown field \"" + it.key() + "\"";
            std::apply(
                [&](const auto&... f) {
                    (void)((it.key() == f.first
                                ? (err = FieldCodec<std::remove_cvref_t<decltype(v.*(f.second))>>::
                                       write(v.*(f.second), it.value(), ctx),
                                   true)
                                : false) ||
                           ...);
                },
                RecordFields<T>::fields);
            if (!err.empty()) {
                return it.key() + ": " + err;
            }
        }
        return "";
    }
};

}  // namespace dd
