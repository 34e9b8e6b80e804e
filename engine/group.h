// A scene object made of children: it reports the nearest hit among them and moves them
// with itself.
#ifndef QUARNEL_ENGINE_GROUP_H
#define QUARNEL_ENGINE_GROUP_H

#include <cstddef>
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

  protected:
    // Group::intersect over the children for which take(index) holds; the caller vouches that
    // every other child would miss (a miss leaves the shared record as it was, so skipping it
    // changes nothing).
    template <typename Take>
    bool intersectChildren(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                           Color* color, float* ambient, float* diffuse, float* specular,
                           Take take);
};

template <typename Take>
bool Group::intersectChildren(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal,
                              float* t, Color* color, float* ambient, float* diffuse,
                              float* specular, Take take) {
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

    const std::size_t count = children.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!take(i)) continue;
        if (!children[i]->intersect(origin, dir, &candidatePoint, &candidateNormal, &candidateT,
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

#endif
