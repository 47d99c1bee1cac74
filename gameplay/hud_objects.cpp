#include "gameplay/hud_objects.h"

#include "core/scene_helpers.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace hud {

dd::GameObject* highlight(std::string_view control) {
    return scene::child(scene::find(control), 0);
}

bool shown(std::string_view control) {
    const dd::GameObject* h = highlight(control);
    return h && h->activeInHierarchy();
}

void show(std::string_view control) {
    scene::setActive(highlight(control), true);
}

void hide(std::string_view control) {
    scene::setActive(highlight(control), false);
}

void setSprite(std::string_view object, const char* sprite) {
    if (dd::Image* image = scene::imageNamed(object))
        image->sprite = sprite;
}

}  // namespace hud
