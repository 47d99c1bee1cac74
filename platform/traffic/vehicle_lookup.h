#pragma once
// The look-ups the traffic makes for the vehicles around it several times a step, kept until
// the hierarchy (parents, components, tags) changes: lamps and zones switching on and off
// through the town leave them standing. Inactive objects are in the lists, in their places,
// so whether each is active is read at each use: the active ones are what the world's own
// active-only look-ups give, in the same order.
#include <string>
#include <vector>

namespace dd {
class BoxCollider;
class GameObject;
class World;
}  // namespace dd

namespace dd::traffic {

/// Every object with this tag in the world, depth first over the roots.
const std::vector<GameObject*>& taggedObjects(const World& world, const std::string& tag);
/// The box colliders on an object and its children, depth first.
const std::vector<BoxCollider*>& boxesUnder(const GameObject& object);
/// A box that is active and not a trigger.
bool isSolidAndActive(const BoxCollider& box);

}  // namespace dd::traffic
