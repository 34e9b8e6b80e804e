// The abstract base of everything a ray can hit: a position, three axes and the matrix
// built from them.
#ifndef QUARNEL_ENGINE_SCENE_OBJECT_H
#define QUARNEL_ENGINE_SCENE_OBJECT_H

#include <algorithm>
#include <cmath>

#include "engine/color.h"
#include "engine/matrix4.h"
#include "engine/vec.h"

// True when the ray origin + t dir (t >= 0) clearly passes by the box low .. high: the margin
// dwarfs the rounding of any exact test against a solid inside the box, so such a test would
// miss too. A ray that is not a number is never passed by.
inline bool rayClearlyMissesBox(const Vec& origin, const Vec& dir, const double low[3],
                                const double high[3]) {
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {dir.x, dir.y, dir.z};
    double near = 0.0;
    double far = 1e300;
    for (int a = 0; a < 3; ++a) {
        const double m = 1e-3 * (1.0 + std::fabs(o[a]) + std::fabs(low[a]) + std::fabs(high[a]));
        const double lo = low[a] - m;
        const double hi = high[a] + m;
        if (d[a] == 0.0) {
            if (o[a] < lo || o[a] > hi) return true;
            continue;
        }
        const double t1 = (lo - o[a]) / d[a];
        const double t2 = (hi - o[a]) / d[a];
        near = std::max(near, std::min(t1, t2));
        far = std::min(far, std::max(t1, t2));
    }
    return near > far;
}

class SceneObject;

// One ray, made ready to be tested against many boxes: the same answer as
// rayClearlyMissesBox, with the divisions done once.
class RayBoxTest {
  public:
    RayBoxTest(const Vec& origin, const Vec& dir);
    // False only when the ray clearly passes by the object's box; true without a box.
    inline bool mayMeet(const SceneObject& object) const;

  private:
    double o[3];
    double inv[3];  // 1 / d per axis; unused where the direction has no component
    bool level[3];  // the direction has no component along this axis
};

class SceneObject {
  public:
    Vec position;  // world position of the local origin
    Vec axisX;     // local axes in world terms; fixed at construction, never checked
    Vec axisY;
    Vec axisZ;
    Matrix4 axisMatrix;  // rows axisX, axisY, axisZ, (0, 0, 0, 1); no translation

    // An optional box, offset from position, holding every point at which this object can
    // report a hit or write into the caller's record. A scene passes over an object whose box
    // a ray does not meet; objects without one are always tested.
    bool hasBounds = false;
    float boundsLow[3] = {0.0f, 0.0f, 0.0f};
    float boundsHigh[3] = {0.0f, 0.0f, 0.0f};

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

    void setBounds(float lowX, float lowY, float lowZ, float highX, float highY, float highZ) {
        boundsLow[0] = lowX;
        boundsLow[1] = lowY;
        boundsLow[2] = lowZ;
        boundsHigh[0] = highX;
        boundsHigh[1] = highY;
        boundsHigh[2] = highZ;
        hasBounds = true;
    }

    // A world point in the local frame: (p - position) as a row vector times axisMatrix.
    Vec toLocalPoint(const Vec& p) const { return axisMatrix.transform(p.sub(position)); }
    // A world direction in the local frame: (d.x, d.y, d.z, d.w) times axisMatrix.
    Vec toLocalDir(const Vec& d) const { return axisMatrix.transform(d); }

    // True when the axes are exactly the world axes: the local frame is then a plain shift
    // by position, since the matrix product adds nothing but zeros.
    bool hasWorldAxes() const {
        return axisX.x == 1.0f && axisX.y == 0.0f && axisX.z == 0.0f && axisY.x == 0.0f &&
               axisY.y == 1.0f && axisY.z == 0.0f && axisZ.x == 0.0f && axisZ.y == 0.0f &&
               axisZ.z == 1.0f;
    }
};

inline RayBoxTest::RayBoxTest(const Vec& origin, const Vec& dir) : o{origin.x, origin.y, origin.z} {
    const double d[3] = {dir.x, dir.y, dir.z};
    for (int a = 0; a < 3; ++a) {
        level[a] = d[a] == 0.0;
        inv[a] = level[a] ? 0.0 : 1.0 / d[a];
    }
}

inline bool RayBoxTest::mayMeet(const SceneObject& object) const {
    if (!object.hasBounds) return true;
    const float p[3] = {object.position.x, object.position.y, object.position.z};
    double near = 0.0;
    double far = 1e300;
    for (int a = 0; a < 3; ++a) {
        const double low = static_cast<double>(p[a]) + object.boundsLow[a];
        const double high = static_cast<double>(p[a]) + object.boundsHigh[a];
        const double m = 1e-3 * (1.0 + std::fabs(o[a]) + std::fabs(low) + std::fabs(high));
        if (level[a]) {
            if (o[a] < low - m || o[a] > high + m) return false;
            continue;
        }
        const double t1 = (low - m - o[a]) * inv[a];
        const double t2 = (high + m - o[a]) * inv[a];
        near = std::max(near, std::min(t1, t2));
        far = std::min(far, std::max(t1, t2));
    }
    return !(near > far);
}

#endif
