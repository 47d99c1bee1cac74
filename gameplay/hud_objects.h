#pragma once
// The HUD's objects as its controls and the tutorial reach them: by name, at each use, active
// ones only (a hidden control is not there to press or to light up).
#include <string_view>

namespace dd {
class GameObject;
}

namespace hud {

/// A control's tutorial highlight: the first child of its button object named `control`.
dd::GameObject* highlight(std::string_view control);
/// The highlight of `control` is on screen.
bool shown(std::string_view control);
void show(std::string_view control);
void hide(std::string_view control);
/// Puts the sprite at resource path `sprite` ("2D/GamePlay/Clutch2") on the image of the
/// object named `object`.
void setSprite(std::string_view object, const char* sprite);

}  // namespace hud
