// The abstract base of everything a ray can hit: a position, three axes and the matrix
// built from them.
#ifndef QUARNEL_ENGINE_SCENE_OBJECT_H
#define QUARNEL_ENGINE_SCENE_OBJECT_H

#include <algorithm>
#include <cmath>

#include "engine/color.h"
#include "engine/matrix4.h"
#include "engine/shortcuts.h"
#include "engine/vec.h"

class SceneObject;

// Counts every move of any scene object (setPosition, translate); what depends on positions
// staying put can tell whether anything moved since it last looked.
extern unsigned long long sceneMoves;

// True when every component of the ray is a finite number. The shortcuts reason about finite
// rays only; any other ray takes the algorithms exactly as written.
inline bool finiteRay(const Vec& origin, const Vec& dir) {
    return finiteFloat(origin.x) & finiteFloat(origin.y) & finiteFloat(origin.z) &
           finiteFloat(origin.w) & finiteFloat(dir.x) & finiteFloat(dir.y) & finiteFloat(dir.z) &
           finiteFloat(dir.w);
}

// What lets a ray pass an object by without testing it. Each shape is implied by the object's
// own test, so that an object passed over would have returned false and written nothing.
struct CullShape {
    enum Kind : unsigned char {
        none,  // always tested
        // Every hit the object's test accepts lies on the ray within low .. high (offsets from
        // position) up to rounding: the solids, whose hits are points of their surfaces.
        box,
        // The object reports nothing unless boundingCylinderTest(radius, height) of the ray
        // taken into its frame passes, and that frame is a plain shift by position.
        uprightCylinder,
        // A surface of revolution whose frame is a plain shift by position: it reports nothing
        // unless the heights of its bounding cylinder's two points (reflected ones included)
        // meet its range of heights. Only a group that knows the surface uses it.
        uprightSurface,
        // A group that reports exactly what Group::intersect over its children reports.
        children,
    };
    Kind kind = none;
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;  // cylinder: its radius; box: how far across from position it reaches
    float height = 0.0f;
    // Cylinder: every hit the object reports lies within reach of its axis, up to rounding;
    // infinite when that is not known.
    float reach = 1e30f;
    // Cylinder: the heights above position within which a ray's origin makes some part of the
    // object search from the origin itself (a surface of revolution does so for an origin
    // within its own heights): hits may then lie anywhere ahead.
    float searchLow = -1e30f;
    float searchHigh = 1e30f;
};

// Relative margins of the culls: far beyond the rounding of the tests they stand for (a
// sphere's test, the worst, strays by 7e-4 of the origin's distance where it grazes).
constexpr double boxCullMargin = 1e-2;
constexpr double cylinderCullMargin = 1e-4;

// True when the ray origin + t dir (t >= 0) clearly passes by the box low .. high (world
// coordinates), with a margin relative to the size of the box and its distance from origin.
inline bool rayClearlyMissesBox(const Vec& origin, const Vec& dir, const double low[3],
                                const double high[3]) {
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {dir.x, dir.y, dir.z};
    double reach = 1.0;
    for (int a = 0; a < 3; ++a) {
        reach += std::fabs(high[a] - low[a]) +
                 std::max(std::fabs(o[a] - low[a]), std::fabs(o[a] - high[a]));
    }
    const double m = boxCullMargin * reach;
    double near = 0.0;
    double far = 1e300;
    for (int a = 0; a < 3; ++a) {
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

// True when boundingCylinderTest(radius, height, o, d) clearly fails, o the ray origin
// already in the object's frame: the ray's line passes farther than the radius from the
// axis, or the wall lies behind the origin, or the stretch of the ray within the wall lies
// above height or below 0. A ray without horizontal component is left to the test itself.
inline bool clearlyOutsideCylinder(double ox, double oy, double oz, const Vec& d, double radius,
                                   double height) {
    const double c2 = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
    if (!(c2 > 1e-30)) return false;
    const double c = std::sqrt(c2);
    const double m = cylinderCullMargin * (1.0 + std::fabs(ox) + std::fabs(oy) + radius);
    const double reach = radius + m;
    const double cross = ox * d.y - oy * d.x;
    if (cross * cross > reach * reach * c2) return true;
    const double along = ox * d.x + oy * d.y;
    if (along > reach * c) return true;
    const double tA = (-along - reach * c) / c2;
    const double tB = (-along + reach * c) / c2;
    const double zA = oz + d.z * tA;
    const double zB = oz + d.z * tB;
    const double mz = cylinderCullMargin *
                      (1.0 + std::fabs(oz) + std::fabs(d.z) * (std::fabs(tA) + std::fabs(tB)));
    return std::min(zA, zB) - mz > height || std::max(zA, zB) + mz < 0.0;
}

// A distance below which the object's test reports no hit for this ray (-infinity when none
// can be told): the entry of the ray into its shape, less far more than that test's rounding.
// A surface of revolution reports t from a height found on a sample grid, which for a nearly
// level ray can lie well before the geometry: that is allowed for too.
inline double nearestPossibleHit(const SceneObject& object, const Vec& origin, const Vec& dir);

// One ray, made ready to be tested against the cull shapes of many objects.
class RayCull {
  public:
    RayCull(const Vec& origin, const Vec& dir);
    // False only when the ray clearly passes the object by; true without a shape.
    inline bool mayMeet(const SceneObject& object) const;

  private:
    const Vec& origin;
    const Vec& dir;
    bool finite;
};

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

inline double nearestPossibleHit(const SceneObject& object, const Vec& origin, const Vec& dir) {
    const double never = -1e300;
    const CullShape& shape = object.cull;
    const Vec& p = object.position;
    const double o[3] = {static_cast<double>(origin.x) - p.x, static_cast<double>(origin.y) - p.y,
                         static_cast<double>(origin.z) - p.z};
    const double d[3] = {dir.x, dir.y, dir.z};
    const double size = 1.0 + std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]);
    if (!finiteRay(origin, dir)) return never;
    if (shape.kind == CullShape::box) {
        // Where the ray enters the box, widened as the cull widens it.
        const double m = boxCullMargin * (size + 3.0 * (shape.high[0] - shape.low[0]) +
                                          3.0 * (shape.high[1] - shape.low[1]) +
                                          3.0 * (shape.high[2] - shape.low[2]));
        double near = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double lo = shape.low[a] - m, hi = shape.high[a] + m;
            if (d[a] == 0.0) continue;
            near = std::max(near, std::min((lo - o[a]) / d[a], (hi - o[a]) / d[a]));
        }
        return near - boxCullMargin * (1.0 + near);
    }
    if (shape.kind != CullShape::uprightCylinder || !(shape.reach < 1e29f)) return never;
    const double heightMargin = 1e-4 * (1.0 + std::fabs(o[2]));
    if (o[2] >= shape.searchLow - heightMargin && o[2] <= shape.searchHigh + heightMargin) {
        return 0.0;
    }
    // Where the line comes within reach of the axis.
    const double c2 = d[0] * d[0] + d[1] * d[1];
    if (!(c2 > 1e-30)) return never;
    const double c = std::sqrt(c2);
    const double l = -(o[0] * d[0] + o[1] * d[1]) / c;
    const double reach = shape.reach + boxCullMargin * (size + shape.reach);
    double t = (l - reach) / c;
    t -= 1e-6 * (1.0 + std::fabs(t));
    // A height rounded to a float, taken back to a distance along a nearly level ray.
    if (d[2] != 0.0)
        t -= 1e-6 * (1.0 + std::fabs(o[2]) + std::fabs(shape.height)) / std::fabs(d[2]);
    return t;
}

inline RayCull::RayCull(const Vec& origin, const Vec& dir)
    : origin(origin), dir(dir), finite(finiteRay(origin, dir)) {}

inline bool RayCull::mayMeet(const SceneObject& object) const {
    const CullShape& shape = object.cull;
    if ((shape.kind != CullShape::box && shape.kind != CullShape::uprightCylinder) || !finite) {
        return true;
    }
    const Vec& p = object.position;
    if (shape.kind == CullShape::box) {
        const double low[3] = {static_cast<double>(p.x) + shape.low[0],
                               static_cast<double>(p.y) + shape.low[1],
                               static_cast<double>(p.z) + shape.low[2]};
        const double high[3] = {static_cast<double>(p.x) + shape.high[0],
                                static_cast<double>(p.y) + shape.high[1],
                                static_cast<double>(p.z) + shape.high[2]};
        return !rayClearlyMissesBox(origin, dir, low, high);
    }
    return !clearlyOutsideCylinder(
        static_cast<double>(origin.x) - p.x, static_cast<double>(origin.y) - p.y,
        static_cast<double>(origin.z) - p.z, dir, shape.radius, shape.height);
}

#endif
