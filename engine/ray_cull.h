// The passes-over themselves: a ray tested against objects' cull shapes, and the nearest
// distance at which an object could report a hit.
#ifndef QUARNEL_ENGINE_RAY_CULL_H
#define QUARNEL_ENGINE_RAY_CULL_H

#include <algorithm>
#include <cmath>

#include "engine/cull_shape.h"
#include "engine/scene_object.h"
#include "engine/vec.h"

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
