#include "engine/group.h"

#include <new>

#include "engine/ray_cull.h"
#include "engine/shortcuts.h"

Group::Group(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ)
    : SceneObject(position, axisX, axisY, axisZ) {
    // A class that tests rays its own way first sets a shape of its own.
    cull.kind = CullShape::children;
    completeHits = true;
}

Group::~Group() {
    for (SceneObject* child : children) delete child;
    children.clear();
}

bool Group::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                      Color* color, float* ambient, float* diffuse, float* specular) {
    if (!shortcutsEnabled()) {
        return intersectEach(
            hitPoint, normal, t, color, ambient, diffuse, specular,
            [&](SceneObject* child, Vec* p, Vec* n, float* ct, Color* c, float* a, float* d,
                float* s) { return child->intersect(origin, dir, p, n, ct, c, a, d, s); });
    }
    // A child whose shape the ray clearly passes by would miss and write nothing: skip it.
    const RayCull ray(origin, dir);
    return intersectEach(
        hitPoint, normal, t, color, ambient, diffuse, specular,
        [&](SceneObject* child, Vec* p, Vec* n, float* ct, Color* c, float* a, float* d, float* s) {
            return ray.mayMeet(*child) && child->intersect(origin, dir, p, n, ct, c, a, d, s);
        });
}

void Group::setPosition(const Vec& p) {
    const float dx = p.x - position.x;
    const float dy = p.y - position.y;
    const float dz = p.z - position.z;
    ++sceneMoves;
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
