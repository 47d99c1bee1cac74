#pragma once
// Small look-ups the game's components share: the preference store, activating scene
// references that may be unset, the first child of an object, labels and images by object.
// Those that reach the game take its engine (a behaviour's engine()).
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/handle.h"

namespace dd {
class Engine;
class GameObject;
class PreferenceStore;
class Text;
class Image;
}  // namespace dd

namespace dd::core {

namespace scene {

/// The engine's preference store.
dd::PreferenceStore& prefs(dd::Engine& engine);
/// Shorthands for the keys every gameplay component reads.
int prefInt(dd::Engine& engine, const char* key);
bool freeMode(dd::Engine& engine);  ///< "FreeMode" is 1
/// A 1-based number stored under key ("LevelID", "CarID") as a 0-based list index; -1 when
/// the stored number is below 1, so no stored value makes the subtraction overflow.
int prefIndex(dd::Engine& engine, const char* key);

/// Sets an object's own active flag; an unset or destroyed reference is skipped.
void setActive(const dd::ObjectRef& object, bool active);
void setActive(dd::GameObject* object, bool active);
/// Entry `index` of a list of references, or nullptr when out of range or unset.
dd::GameObject* entry(const std::vector<dd::ObjectRef>& list, int index);
/// Child `index` of an object, or nullptr.
dd::GameObject* child(const dd::GameObject* object, int index);
/// The active object with this name, or nullptr.
dd::GameObject* find(dd::Engine& engine, std::string_view name);
/// The Text on an object, or nullptr.
dd::Text* textOn(const dd::GameObject* object);
/// The Image on the active object with this name, or nullptr.
dd::Image* imageNamed(dd::Engine& engine, std::string_view name);

/// Stores a result code under "GameOver" and asks for the result scene "GameOver".
void endLevel(dd::Engine& engine, const char* resultCode);
/// Hides the rectangle banner through the persistent ad manager, when the scene was reached
/// through one.
void hideRectBanner(dd::Engine& engine);
/// Starts the level again, the way the pause menu's restart does (and the R key): the
/// rectangle banner hidden, the scene loaded afresh by its build index, time scale 1 and full
/// volume.
void restartLevel(dd::Engine& engine);

}  // namespace scene

}  // namespace dd::core
