#include "platform/ui/widgets.h"

#include "platform/game_object.h"

namespace dd {

void Button::press() {
    if (!interactable || !isActiveAndEnabled())
        return;
    pressed_ = true;
    invokeAll(onPress, gameObject());
}

void Button::release(bool inside) {
    if (!pressed_)
        return;
    pressed_ = false;
    // The handlers may deactivate or destroy the button; keep what is needed first.
    GameObject& self = gameObject();
    const auto clicks = onClick;
    invokeAll(onRelease, self);
    if (inside && interactable)
        invokeAll(clicks, self);
}

static const Register<Button> registerButton("Button", [](auto& t) {
    t.field("interactable", &Button::interactable);
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.field("onClick", &Button::onClick);
    t.op("press", &Button::press);
});

static const Register<Text> registerText("Text", [](auto& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
});

static const Register<Image> registerImage("Image", [](auto& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount);
});

}  // namespace dd
