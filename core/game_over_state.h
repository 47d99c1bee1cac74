#pragma once
// How the last level ended, as the game manager keeps it.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/object/field_codec.h"

namespace dd::core {

enum class GameOverState : std::int32_t { success = 0, fail = 1, timeUp = 2, crashed = 3 };

}  // namespace dd::core

namespace dd {
template <>
struct EnumNames<core::GameOverState> {
    static constexpr std::pair<std::string_view, core::GameOverState> values[] = {
        {"success", core::GameOverState::success},
        {"fail", core::GameOverState::fail},
        {"timeUp", core::GameOverState::timeUp},
        {"crashed", core::GameOverState::crashed}};
};
}  // namespace dd
