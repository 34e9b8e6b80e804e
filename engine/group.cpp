#include "engine/group.h"

#include <new>

#include "engine/shortcuts.h"

Group::Group(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ)
    : SceneObject(position, axisX, axisY, axisZ) {}

Group::~Group() {
    for (SceneObject* child : children) delete child;
    children.clear();
}

bool Group::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                      Color* color, float* ambient, float* diffuse, float* specular) {
    // A child whose box the ray clearly passes by would miss and write nothing: skip it.
    if (!shortcutsEnabled()) {
        return intersectChildren(origin, dir, hitPoint, normal, t, color, ambient, diffuse,
                                 specular, [](std::size_t) { return true; });
    }
    const RayCull ray(origin, dir);
    return intersectChildren(origin, dir, hitPoint, normal, t, color, ambient, diffuse, specular,
                             [&](std::size_t i) { return ray.mayMeet(*children[i]); });
}

void Group::setPosition(const Vec& p) {
    const float dx = p.x - position.x;
    const float dy = p.y - position.y;
    const float dz = p.z - position.z;
    position = p;
    for (SceneObject* child : children) child->translate(dx, dy, dz);
}

void Group::translate(float dx, float dy, float dz) {
    SceneObject::translate(dx, dy, dz);
    for (SceneObject* child : children) child->translate(dx, dy, dz);
}

void Group::append(SceneObject* child) {
    if (child == nullptr) return;
    try {
        children.push_back(child);
    } catch (const std::bad_alloc&) {
        delete child;  // the list could not grow: the part is left out, not leaked
    }
}
