#include "engine/group.h"

#include <new>

Group::Group(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ)
    : SceneObject(position, axisX, axisY, axisZ) {}

Group::~Group() {
    for (SceneObject* child : children) delete child;
    children.clear();
}

bool Group::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                      Color* color, float* ambient, float* diffuse, float* specular) {
    // One candidate record for the whole call, never reset between children: a child whose
    // texture did not load reports the colour an earlier child left here, or white.
    Vec candidatePoint;
    Vec candidateNormal;
    Color candidateColor;
    float candidateT = 0.0f;
    float candidateAmbient = 0.0f;
    float candidateDiffuse = 0.0f;
    float candidateSpecular = 0.0f;
    float best = 1e9f;
    bool taken = false;

    for (SceneObject* child : children) {
        if (!child->intersect(origin, dir, &candidatePoint, &candidateNormal, &candidateT,
                              &candidateColor, &candidateAmbient, &candidateDiffuse,
                              &candidateSpecular)) {
            continue;
        }
        if (candidateT < best) {  // strictly nearer: ties keep the earlier child
            best = candidateT;
            *hitPoint = candidatePoint;
            *normal = candidateNormal;
            *t = candidateT;
            *color = candidateColor;
            *ambient = candidateAmbient;
            *diffuse = candidateDiffuse;
            *specular = candidateSpecular;
            taken = true;
        }
    }
    return taken;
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
