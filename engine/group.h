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

    // Group::intersect with test(child, record...) in place of each child's intersect: the
    // caller vouches that test returns what the child's intersect would and writes the record
    // as it would (a child that would miss may be passed over: a miss writes nothing that a
    // later child could see, as every test that passes a child over returns false unwritten).
    template <typename Test>
    bool intersectEach(Vec* hitPoint, Vec* normal, float* t, Color* color, float* ambient,
                       float* diffuse, float* specular, Test test);
};

// The bookkeeping of Group::intersect: one candidate record for the whole call, never reset
// between children (a child whose texture did not load reports the colour an earlier child
// left here, or white), and the nearest child taken so far.
class NearestChild {
  public:
    // Offers one child, tested by test(child, record...); a hit strictly nearer than every
    // earlier one is taken: ties keep the earlier child.
    template <typename Test>
    void offer(SceneObject* child, Test test) {
        offerAt(child, takenIndex, test);
    }
    // For children offered out of their order: index is the child's place in that order, and
    // a hit as near as the one taken is taken when the child comes earlier.
    template <typename Test>
    void offerAt(SceneObject* child, int index, Test test) {
        if (!test(child, &point, &normal, &t, &color, &ambient, &diffuse, &specular)) return;
        if (t < best || (t == best && index < takenIndex)) {
            best = t;
            takenIndex = index;
            takenPoint = point;
            takenNormal = normal;
            takenColor = color;
            takenAmbient = ambient;
            takenDiffuse = diffuse;
            takenSpecular = specular;
            taken = true;
        }
    }
    // The distance of the child taken so far; 1e9 while none is.
    float nearest() const { return best; }
    bool anyTaken() const { return taken; }

    // Writes the child taken into the outputs and returns true; false, writing nothing, when
    // no child was.
    bool report(Vec* hitPoint, Vec* normalOut, float* tOut, Color* colorOut, float* ambientOut,
                float* diffuseOut, float* specularOut) const {
        if (!taken) return false;
        *hitPoint = takenPoint;
        *normalOut = takenNormal;
        *tOut = best;
        *colorOut = takenColor;
        *ambientOut = takenAmbient;
        *diffuseOut = takenDiffuse;
        *specularOut = takenSpecular;
        return true;
    }

  private:
    Vec point;
    Vec normal;
    Color color;
    float t = 0.0f;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;
    float best = 1e9f;  // a hit at 1e9 or beyond is never taken
    bool taken = false;
    int takenIndex = -1;
    Vec takenPoint;
    Vec takenNormal;
    Color takenColor;
    float takenAmbient = 0.0f;
    float takenDiffuse = 0.0f;
    float takenSpecular = 0.0f;
};

template <typename Test>
bool Group::intersectEach(Vec* hitPoint, Vec* normal, float* t, Color* color, float* ambient,
                          float* diffuse, float* specular, Test test) {
    NearestChild nearest;
    for (SceneObject* child : children) nearest.offer(child, test);
    return nearest.report(hitPoint, normal, t, color, ambient, diffuse, specular);
}

#endif
