/*
 * Fills and closes the HUD's objective and hint dialogs. Texts are written into labels found by
 * their position among a dialog's children, so the child order in the scene is part of the
 * contract. Opening a hint records the frame number, which touchedSinceHint uses to tell the press
 * that caused the hint from a later one. The class only answers that question; closing the hint is
 * left to the caller.
 */
#include "gameplay/hud_dialogs.h"

#include <array>

#include "core/scene_helpers.h"
#include "platform/frame/engine.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace dd::gameplay {

namespace {

// The objective of each career level, by "LevelID" 1..10.
constexpr std::array<const char*, 10> kObjectives = {
    "REFUEL TRUCK FROM PETROL PUMP.",
    "DRIVE DUMPER TRUCK TO THE PARKING SPOT.",
    "DRIVE TRUCK LOADER TO THE PARKING SPOT WHILE FOLLOWING ALL TRAFFIC RULES.",
    "DRIVE CAR TRANSPORTER TO THE PARKING SPOT.",
    "DRIVE FUEL TRUCK TO THE PETROL PUMP PARKING SPOT.",
    "DRIVE LOADER TRUCK TO THE  OFFICE BUILDING SPOT.",
    "DRIVE TRUCK TO REFUEL STATION, THEN DRIVE DUMPER TRUCK TO THE RIGHT PARKING SPOT.",
    "DRIVE TRUCK LOADER TO TYRE SHOP, THEN DRIVE CAR TRANSPORTER TO SHOW ROOM SPOT.",
    "DRIVE TRUCK TO DUMPING SPOT, THEN DRIVE CAR TRANSPORTER TO PARKING SPOT.",
    "DRIVE TRUCK TO REFUEL STATION, THEN PARK TRUCK LOADER AT PARKING SPOT."};

constexpr const char* kFreeModeObjective = "DRIVE TRUCK BY FOLLOWING ALL TRAFFIC RULES.";

// Returns null when the dialog has no such label, so callers test the result before writing.
dd::Text* objectiveLabel(const dd::ObjectRef& dialog) {
    return core::scene::textOn(core::scene::child(core::scene::child(dialog.get(), 0), 0));
}

}  // namespace

// The range test comes before the subtraction: 1 reads entry 0, while 0 and 11 give nullptr. The
// text is a string literal, so the caller never frees it.
const char* objectiveText(int levelID) {
    if (levelID < 1 || levelID > static_cast<int>(kObjectives.size()))
        return nullptr;
    return kObjectives[static_cast<std::size_t>(levelID - 1)];
}

// The owner and both dialog references are held by reference, not copied, so they must outlive
// this object.
HudDialogs::HudDialogs(const dd::Behaviour& owner, const dd::ObjectRef& hintDialog,
                       const dd::ObjectRef& objectiveDialog)
    : owner_(owner), hintDialog_(hintDialog), objectiveDialog_(objectiveDialog) {}

void HudDialogs::showObjective(int levelID) {
    const char* text = objectiveText(levelID);
    if (!text)
        return;  // the label keeps its authored text
    if (dd::Text* label = objectiveLabel(objectiveDialog_))
        label->text = text;
}

void HudDialogs::showFreeModeObjective() {
    if (dd::Text* label = objectiveLabel(objectiveDialog_))
        label->text = kFreeModeObjective;
}

// The keys line is overwritten here, so a caller that wants keys shown must call setHintKeys after
// showHint.
void HudDialogs::showHint(const std::string& text) {
    hintFrame_ = owner_.engine().clock().frameCount;
    core::scene::setActive(hintDialog_, true);
    if (dd::Text* label = core::scene::textOn(core::scene::child(hintDialog_.get(), 0)))
        label->text = text;
    // The line under the text names the keys of a tutorial step; other hints have none.
    setHintKeys("");
}

void HudDialogs::setHintKeys(const std::string& keys) {
    if (dd::Text* line = core::scene::textOn(core::scene::child(hintDialog_.get(), 1)))
        line->text = keys;
}

void HudDialogs::refuse(const std::string& text) {
    if (!core::scene::find(owner_.engine(), "Arrow"))
        showHint(text);
}

bool HudDialogs::touchedSinceHint() const {
    // The window reports the mouse as pointer 0 and each finger under its own id, so every
    // pointer that goes down counts.
    dd::Engine& engine = owner_.engine();
    // A hint opened in frame 120 ignores presses in frame 120 and reacts from 121 on. Before the
    // first hint the stored frame is -1, so any press counts; the caller has to know whether a
    // hint is open.
    if (hintFrame_ == engine.clock().frameCount)
        return false;
    for (const dd::PointerEvent& e : engine.input().pointerEvents())
        if (e.phase == dd::PointerEvent::Phase::Down)
            return true;
    return false;
}

void HudDialogs::closeHint() {
    core::scene::setActive(hintDialog_, false);
}

void HudDialogs::objectiveOk() {
    if (dd::GameObject* ok = core::scene::find(owner_.engine(), "OK")) {
        const dd::Transform* up = ok->transform().parent();
        // The objective's button sits two levels below the object to close, the hint's only one,
        // which is why hintOk stops at the parent. Moving either button in the hierarchy would
        // close the wrong object.
        up = up ? up->parent() : nullptr;
        if (up)
            up->gameObject().setActive(false);
    }
}

void HudDialogs::hintOk() {
    if (dd::GameObject* ok = core::scene::find(owner_.engine(), "OK"))
        if (dd::Transform* parent = ok->transform().parent())
            parent->gameObject().setActive(false);
}

}  // namespace dd::gameplay
