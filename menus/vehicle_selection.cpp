/*
 * Lets the player step through paints on a display truck and remembers the choice. One index ties
 * everything together: it picks the colour in mainTexture, the indicator in strengthImage and the
 * number that Select stores. start has to run first, since it fills the paint list and shows the
 * first indicator. The arrow buttons then move the index, repaint the body and swap the
 * indicators.
 */
#include "menus/vehicle_selection.h"

#include "core/paint_palette.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/render/scene_components.h"

namespace dd::menus {

void VehicleSelection::start() {
    // The screen begins at the first paint, whatever index the scene data carried.
    index = 0;
    // The main camera's audio source replaces the bound one; without such a camera the bound one
    // stays.
    if (dd::GameObject* camera = engine().world().findWithTag("MainCamera"))
        audiosource = camera->getComponent<dd::AudioSource>();
    // A list supplied by the scene is kept as it is.
    if (mainTexture.empty()) {
        // The body's own paint, then the palette.
        mainTexture.push_back(carBodyrender ? carBodyrender->color : dd::Color::white());
        // Starts at 1 because entry 0 is taken by the body's own paint. Position i in the list is
        // therefore palette number i, and the stored index keeps that meaning.
        for (int i = 1; i < core::PaintPalette::Count; ++i)
            mainTexture.push_back(*core::PaintPalette::paint(i));
    }
    core::scene::setActive(core::scene::entry(strengthImage, 0), true);
}

void VehicleSelection::click() {
    if (dd::AudioSource* source = audiosource.get(); source && !clickSound.empty())
        source->PlayOneShotByName(clickSound);
}

// Does nothing without a body renderer or when the index lies outside the list.
void VehicleSelection::apply() {
    if (dd::MeshRenderer* body = carBodyrender.get();
        body && index >= 0 && index < static_cast<int>(mainTexture.size()))
        body->color = mainTexture[static_cast<std::size_t>(index)];
}

// Going from 2 to 1 shows indicator 1 and hides indicator 2. At 0 the index stays, and hiding
// indicator 1 again changes nothing.
void VehicleSelection::leftBtnClick() {
    click();
    if (index > 0)
        --index;
    apply();
    core::scene::setActive(core::scene::entry(strengthImage, index), true);
    core::scene::setActive(core::scene::entry(strengthImage, index + 1), false);
    dd::log::info(std::to_string(index));
}

void VehicleSelection::rightBtnClick() {
    click();
    // The size is cast to int before the subtraction, so an empty list gives -1 and the index
    // stays put; in unsigned arithmetic 0 - 1 would wrap to a huge number.
    if (index < static_cast<int>(mainTexture.size()) - 1)
        ++index;
    apply();
    core::scene::setActive(core::scene::entry(strengthImage, index), true);
    core::scene::setActive(core::scene::entry(strengthImage, index - 1), false);
    dd::log::info(std::to_string(index));
}

void VehicleSelection::selectBtnClick() {
    click();
    // Stored before the scene change is requested, so the choice is in the preferences when the
    // next scene starts.
    core::scene::prefs(engine()).setInt(core::PrefKeys::VehicleTexture, index);
    engine().scenes().load("LevelSelectionScene");
}

// Leaves without storing, so the earlier choice stays in force.
void VehicleSelection::backtBtnClick() {
    click();
    engine().scenes().load("MainMenuScene");
}

static const dd::Register<VehicleSelection> registerVehicleSelection(
    "VehicleSelection", [](auto& t) {
        t.field("mainTexture", &VehicleSelection::mainTexture);
        t.field("carBody", &VehicleSelection::carBody);
        t.field("strengthImage", &VehicleSelection::strengthImage);
        t.field("carBodyrender", &VehicleSelection::carBodyrender);
        t.field("clickSound", &VehicleSelection::clickSound);
        t.field("audiosource", &VehicleSelection::audiosource);
        t.field("index", &VehicleSelection::index);
        t.op("leftBtnClick", &VehicleSelection::leftBtnClick);
        t.op("rightBtnClick", &VehicleSelection::rightBtnClick);
        t.op("selectBtnClick", &VehicleSelection::selectBtnClick);
        t.op("backtBtnClick", &VehicleSelection::backtBtnClick);
    });

}  // namespace dd::menus
