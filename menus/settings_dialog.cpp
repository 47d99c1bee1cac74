/*
 * Keeps the player's settings in the preference store and edits them from the dialog's buttons.
 * The store is the one source of truth: the dialog holds no copy, only the labels. A button passes
 * a small edit to change, which loads, edits, stores, applies and redraws in that order. Enabling
 * the dialog only loads and redraws.
 */
#include "menus/settings_dialog.h"

#include <algorithm>
#include <string>

#include "core/preference_keys.h"
#include "platform/audio/audio.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"

namespace dd::menus {

// Out-of-range numbers in the store are pulled to the nearest limit, so a stored volume of 250
// loads as 100 and a sensitivity of 10 as 50.
PlayerSettings PlayerSettings::load(dd::Engine& engine) {
    dd::PreferenceStore& p = engine.prefs();
    PlayerSettings s;
    s.volumePercent = std::clamp(p.getInt(core::PrefKeys::MasterVolume, 100), 0, 100);
    // Anything other than exactly "keys" means tilt, so store has to write that same word.
    s.tiltSteering = p.getString(core::PrefKeys::SteeringMode) != "keys";
    s.sensitivityPercent = std::clamp(p.getInt(core::PrefKeys::TiltSensitivity, 100), 50, 200);
    s.cameraView = std::clamp(p.getInt(core::PrefKeys::StartCameraView, 1), 1, 3);
    return s;
}

void PlayerSettings::store(dd::Engine& engine) const {
    dd::PreferenceStore& p = engine.prefs();
    p.setInt(core::PrefKeys::MasterVolume, volumePercent);
    p.setString(core::PrefKeys::SteeringMode, tiltSteering ? "tilt" : "keys");
    p.setInt(core::PrefKeys::TiltSensitivity, sensitivityPercent);
    p.setInt(core::PrefKeys::StartCameraView, cameraView);
}

// The percentages become factors: 70 gives 0.7 and 200 gives 2.0. The camera view is only stored,
// not applied here.
void PlayerSettings::apply(dd::Engine& engine) const {
    engine.audio().setMasterVolume(static_cast<float>(volumePercent) / 100.0f);
    engine.input().tiltSteering = tiltSteering;
    engine.input().tiltSensitivity = static_cast<float>(sensitivityPercent) / 100.0f;
}

namespace {

// A label that is unbound or has no Text is skipped, so a dialog may leave some labels out.
void setText(const dd::ObjectRef& ref, const std::string& text) {
    if (dd::GameObject* o = ref.get())
        if (auto* t = o->getComponent<dd::Text>())
            t->text = text;
}

}  // namespace

void SettingsDialog::onEnable() {
    show(PlayerSettings::load(engine()));
}

void SettingsDialog::show(const PlayerSettings& s) {
    setText(volumeText, "Volume: " + std::to_string(s.volumePercent) + " %");
    setText(steeringText, std::string("Steering: ") + (s.tiltSteering ? "tilt" : "keys / pad"));
    setText(sensitivityText, "Tilt sensitivity: " + std::to_string(s.sensitivityPercent) + " %");
    setText(cameraText, "Camera on start: view " + std::to_string(s.cameraView));
}

// The edit starts from freshly loaded values, which are already within their ranges. It is a plain
// function pointer, so the lambdas passed in cannot capture anything.
void SettingsDialog::change(void (*edit)(PlayerSettings&)) {
    PlayerSettings s = PlayerSettings::load(engine());
    edit(s);
    s.store(engine());
    s.apply(engine());
    show(s);
}

void SettingsDialog::VolumeDown() {
    // The limit is applied after the step, so 5 goes to 0 and not to -5.
    change([](PlayerSettings& s) { s.volumePercent = std::max(0, s.volumePercent - 10); });
}

void SettingsDialog::VolumeUp() {
    change([](PlayerSettings& s) { s.volumePercent = std::min(100, s.volumePercent + 10); });
}

void SettingsDialog::NextSteering() {
    change([](PlayerSettings& s) { s.tiltSteering = !s.tiltSteering; });
}

void SettingsDialog::SensitivityDown() {
    // A stored 60 steps down to 50, since 35 would be below the lowest value that load accepts.
    change(
        [](PlayerSettings& s) { s.sensitivityPercent = std::max(50, s.sensitivityPercent - 25); });
}

void SettingsDialog::SensitivityUp() {
    change(
        [](PlayerSettings& s) { s.sensitivityPercent = std::min(200, s.sensitivityPercent + 25); });
}

void SettingsDialog::NextCameraView() {
    // Cycles 1, 2, 3 and back to 1: 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1.
    change([](PlayerSettings& s) { s.cameraView = s.cameraView % 3 + 1; });
}

void SettingsDialog::Open() {
    gameObject().setActive(true);
}

void SettingsDialog::Close() {
    gameObject().setActive(false);
}

static const dd::Register<SettingsDialog> registerSettingsDialog("SettingsDialog", [](auto& t) {
    t.field("volumeText", &SettingsDialog::volumeText);
    t.field("steeringText", &SettingsDialog::steeringText);
    t.field("sensitivityText", &SettingsDialog::sensitivityText);
    t.field("cameraText", &SettingsDialog::cameraText);
    t.op("VolumeDown", &SettingsDialog::VolumeDown);
    t.op("VolumeUp", &SettingsDialog::VolumeUp);
    t.op("NextSteering", &SettingsDialog::NextSteering);
    t.op("SensitivityDown", &SettingsDialog::SensitivityDown);
    t.op("SensitivityUp", &SettingsDialog::SensitivityUp);
    t.op("NextCameraView", &SettingsDialog::NextCameraView);
    t.op("Open", &SettingsDialog::Open);
    t.op("Close", &SettingsDialog::Close);
});

}  // namespace dd::menus
