/*
 * Looks up HUD objects by name on every call and switches them or changes their sprite, keeping no
 * pointer between calls, so nothing here can go stale.
 */
#include "gameplay/hud_objects.h"

#include "core/scene_helpers.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace dd::gameplay {

namespace hud {

dd::GameObject* highlight(dd::Engine& engine, std::string_view control) {
    return core::scene::child(core::scene::find(engine, control), 0);
}

bool shown(dd::Engine& engine, std::string_view control) {
    const dd::GameObject* h = highlight(engine, control);
    // False too when no highlight is found, or when it is switched on itself but sits under a
    // parent that is off.
    return h && h->activeInHierarchy();
}

void show(dd::Engine& engine, std::string_view control) {
    core::scene::setActive(highlight(engine, control), true);
}

void hide(dd::Engine& engine, std::string_view control) {
    core::scene::setActive(highlight(engine, control), false);
}

void setSprite(dd::Engine& engine, std::string_view object, const char* sprite) {
    if (dd::Image* image = core::scene::imageNamed(engine, object))
        image->sprite = sprite;
}

}  // namespace hud

}  // namespace dd::gameplay
