/*
 * Builds the matrices whose product, projection times view, takes world points to clip space.
 */
#include "platform/render/render_list.h"

#include <glm/gtc/matrix_transform.hpp>

namespace dd::render {

glm::mat4 projection(const View& v, float aspect) {
    return glm::perspectiveLH_NO(glm::radians(v.fovDegrees), aspect, v.nearPlane, v.farPlane);
}

glm::mat4 viewMatrix(const View& v) {
    // Rotation applies before translation, so the camera turns in place.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), v.position) * glm::mat4_cast(v.rotation);
    return glm::inverse(world);
}

}  // namespace dd::render
