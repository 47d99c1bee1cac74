#pragma once
// How the last level ended, as the game manager keeps it.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/object/field_codec.h"

enum class GameOverState : std::int32_t { success = 0, fail = 1, timeUp = 2, crashed = 3 };

template <>
struct dd::EnumNames<GameOverState> {
    static constexpr std::pair<std::string_view, GameOverState> values[] = {
        {"success", GameOverState::success},
        {"fail", GameOverState::fail},
        {"timeUp", GameOverState::timeUp},
        {"crashed", GameOverState::crashed}};
};
