#pragma once
// The HUD's objects as its controls and the tutorial reach them: by name in the engine's
// world, at each use, active ones only (a hidden control is not there to press or to light up).
#include <string_view>

namespace dd {
class Engine;
class GameObject;
}  // namespace dd

namespace dd::gameplay {

namespace hud {

/// A control's tutorial highlight: the first child of its button object named `control`.
dd::GameObject* highlight(dd::Engine& engine, std::string_view control);
/// The highlight of `control` is on screen.
bool shown(dd::Engine& engine, std::string_view control);
void show(dd::Engine& engine, std::string_view control);
void hide(dd::Engine& engine, std::string_view control);
/// Puts the sprite at resource path `sprite` ("2D/GamePlay/Clutch2") on the image of the
/// object named `object`.
void setSprite(dd::Engine& engine, std::string_view object, const char* sprite);

}  // namespace hud

}  // namespace dd::gameplay
