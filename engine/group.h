// A scene object made of children: it reports the nearest hit among them and moves them
// with itself.
#ifndef QUARNEL_ENGINE_GROUP_H
#define QUARNEL_ENGINE_GROUP_H

#include <vector>

#include "engine/scene_object.h"

class Group : public SceneObject {
public:
    // Owned; tested, moved and destroyed in the order of appending. A group imposes no frame
    // on its children: each is built at its own world position.
    std::vector<SceneObject*> children;

    Group(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ);
    // Destroys every child in list order, nested groups completely.
    ~Group() override;

    // The nearest child hit strictly before 1e9; ties keep the earlier child. The caller's
    // outputs are written only when a child is taken.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
    // Moves the group to p and every descendant by the same displacement.
    void setPosition(const Vec& p) override;
    // Moves the group and every descendant by (dx, dy, dz).
    void translate(float dx, float dy, float dz) override;

    // Takes ownership of child; a null child (an allocation that failed) is ignored.
    void append(SceneObject* child);
};

#endif
