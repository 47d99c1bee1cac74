#include "gameplay/arrow.h"

#include "platform/type_registry.h"

bool Arrow::isCamera = false;

static const dd::Register<Arrow> registerArrow("Arrow", [](auto& t) {
    t.staticField("isCamera", &Arrow::isCamera);
});
