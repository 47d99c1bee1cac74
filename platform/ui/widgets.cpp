/*
 * Turns pointer and key presses into the operations a button lists, and registers the button, text
 * and image types with the fields that scene data can set. The shortcut key goes through the same
 * press and release calls as a pointer, so one pressed flag pairs them whichever input began the
 * press.
 */
#include "platform/ui/widgets.h"

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"

namespace dd {

void Button::press() {
    if (!interactable || !isActiveAndEnabled())
        return;
    // Set before the handlers run, so one that asks pressed() already sees true.
    pressed_ = true;
    invokeAll(onPress, gameObject());
}

void Button::release(bool inside) {
    // A press refused by press() leaves the flag false, so its release calls no handlers.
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

void Button::update() {
    if (shortcut == Key::Count)
        return;
    const Input& in = engine().input();
    // When one update reports both down and up, press must come first or release would find
    // nothing pressed.
    if (in.keyDown(shortcut))
        press();
    if (in.keyUp(shortcut))
        release(true);
}

nlohmann::json FieldCodec<Key>::read(const Key& k) {
    return k == Key::Count ? nlohmann::json(nullptr) : nlohmann::json(Input::keyName(k));
}

std::string FieldCodec<Key>::write(Key& k, const nlohmann::json& j, FieldContext&) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        k = Key::Count;
        return "";
    }
    if (j.is_string()) {
        if (auto key = Input::keyFromName(j.get<std::string>())) {
            k = *key;
            return "";
        }
    }
    // Unknown names end up here as well as non-strings, and k keeps its old value.
    return detail::expected("a key name (\"Up\", \"Space\", \"C\", ...)", j);
}

static const Register<Button> registerButton("Button", [](auto& t) {
    t.field("interactable", &Button::interactable);
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.field("onClick", &Button::onClick);
    t.field("shortcut", &Button::shortcut);
    t.op("press", &Button::press);
});

static const Register<Text> registerText("Text", [](auto& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.check([](const Text& text) -> FieldProblem {
        // Written as a negation so that NaN is refused too.
        if (!(text.fontSize > 0.0f))
            return {"fontSize", "must be above 0 (pixels at the 1280 x 720 reference)"};
        return {};
    });
});

static const Register<Image> registerImage("Image", [](auto& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount);
    t.field("raycastTarget", &Image::raycastTarget);
});

}  // namespace dd
