// The abstract base of everything a ray can hit: a position, three axes and the matrix
// built from them.
#ifndef QUARNEL_ENGINE_SCENE_OBJECT_H
#define QUARNEL_ENGINE_SCENE_OBJECT_H

#include <algorithm>
#include <cmath>

#include "engine/color.h"
#include "engine/cull_shape.h"
#include "engine/matrix4.h"
#include "engine/shortcuts.h"
#include "engine/vec.h"

// Counts every move of any scene object (setPosition, translate); what depends on positions
// staying put can tell whether anything moved since it last looked.
extern unsigned long long sceneMoves;

class SceneObject {
  public:
    Vec position;  // world position of the local origin
    Vec axisX;     // local axes in world terms; fixed at construction, never checked
    Vec axisY;
    Vec axisZ;
    Matrix4 axisMatrix;  // rows axisX, axisY, axisZ, (0, 0, 0, 1); no translation

    // What lets a scene or a group pass this object by (see CullShape); none by default.
    CullShape cull;
    // Every hit this object reports writes all seven outputs, whatever its parts' materials:
    // true for groups, which hand on a whole record. Then it does not matter which objects a
    // caller asked before it.
    bool completeHits = false;

    // Copies the four vectors as given (w and len included) and builds axisMatrix.
    SceneObject(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ);

    // Reports the nearest hit in front of origin along dir (the tracer passes dir
    // normalised). On true, hitPoint, normal (unit length) and t are written from the
    // geometry and color, ambient, diffuse and specular through the material; a texture that
    // did not load leaves color as the caller had it. After false the outputs mean nothing:
    // an object may have written them before deciding.
    virtual bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                           Color* color, float* ambient, float* diffuse, float* specular) = 0;
    // Rebuilds axisMatrix from the current axes.
    virtual void updateMatrix();
    // Copies p (all five fields) into position; the axes and matrices stay.
    virtual void setPosition(const Vec& p);
    // Moves position by (dx, dy, dz): w 1, len 0.
    virtual void translate(float dx, float dy, float dz);
    virtual ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

  private:
    // axisMatrix is the identity (see plainVec).
    bool identityAxes = false;

  public:
    // reach: the farthest any point of the solid lies from position across the z axis.
    void setCullBox(float lowX, float lowY, float lowZ, float highX, float highY, float highZ,
                    float reach) {
        cull.kind = CullShape::box;
        cull.radius = reach;
        cull.low[0] = lowX;
        cull.low[1] = lowY;
        cull.low[2] = lowZ;
        cull.high[0] = highX;
        cull.high[1] = highY;
        cull.high[2] = highZ;
    }
    void setCullCylinder(float radius, float height) {
        cull.kind = CullShape::uprightCylinder;
        cull.radius = radius;
        cull.height = height;
    }

    // A world point in the local frame: (p - position) as a row vector times axisMatrix.
    Vec toLocalPoint(const Vec& p) const {
        const Vec offset = p.sub(position);
        if (shortcutsEnabled() && identityAxes && plainVec(offset)) return offset;
        return axisMatrix.transform(offset);
    }
    // A world direction in the local frame: (d.x, d.y, d.z, d.w) times axisMatrix.
    Vec toLocalDir(const Vec& d) const {
        if (shortcutsEnabled() && identityAxes && plainVec(d)) {
            Vec r = d;
            r.len = 0.0f;
            return r;
        }
        return axisMatrix.transform(d);
    }

    // True when the axes are exactly the world axes: the local frame is then a plain shift
    // by position, since the matrix product adds nothing but zeros.
    bool hasWorldAxes() const {
        return axisX.x == 1.0f && axisX.y == 0.0f && axisX.z == 0.0f && axisY.x == 0.0f &&
               axisY.y == 1.0f && axisY.z == 0.0f && axisZ.x == 0.0f && axisZ.y == 0.0f &&
               axisZ.z == 1.0f;
    }
};

#endif
