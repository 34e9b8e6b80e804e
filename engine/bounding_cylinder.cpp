#include "engine/bounding_cylinder.h"

#include <cmath>

namespace {

// Square root of a difference of squares; rounding below zero counts as zero.
float rootOfDifference(float a, float b) {
    const double diff = static_cast<double>(a) * a - static_cast<double>(b) * b;
    return static_cast<float>(std::sqrt(diff > 0.0 ? diff : 0.0));
}

}  // namespace

bool intersectInfiniteCylinder(const Vec& axisPoint, const Vec& axisDir, float radius,
                               const Vec& origin, const Vec& dir, Vec* entry, Vec* exit) {
    // Signed distance between the ray's line and the axis.
    const Vec c = cross(axisDir, dir);
    const float cLength = c.length();
    if (!(cLength > 0.0f)) return false;  // parallel to the axis, or dir zero
    const float m = static_cast<float>(axisPoint.sub(origin).dot(c) / cLength);
    if (!(std::fabs(m) <= radius)) return false;  // |m| = radius touches and goes on

    // Speed across the axis.
    const double dirAlong = dir.dot(axisDir);
    Vec across;
    across.set3(static_cast<float>(dir.x - dirAlong * axisDir.x),
                static_cast<float>(dir.y - dirAlong * axisDir.y),
                static_cast<float>(dir.z - dirAlong * axisDir.z));
    const float q = across.length();

    // The origin's distance from the axis.
    const double originAlong = origin.sub(axisPoint).dot(axisDir);
    Vec foot;
    foot.set3(static_cast<float>(axisPoint.x + originAlong * axisDir.x),
              static_cast<float>(axisPoint.y + originAlong * axisDir.y),
              static_cast<float>(axisPoint.z + originAlong * axisDir.z));
    const float rho = foot.sub(origin).length();

    // s has no sign: a ray running away from the axis gets both crossings reflected through
    // its origin, ahead of it. The callers judge the points.
    const float s = rootOfDifference(rho, m);
    const float h = rootOfDifference(radius, m);
    const float t1 = static_cast<float>((static_cast<double>(s) - h) / q);
    const float t2 = static_cast<float>((static_cast<double>(s) + h) / q);
    entry->set3(static_cast<float>(origin.x + static_cast<double>(t1) * dir.x),
                static_cast<float>(origin.y + static_cast<double>(t1) * dir.y),
                static_cast<float>(origin.z + static_cast<double>(t1) * dir.z));
    exit->set3(static_cast<float>(origin.x + static_cast<double>(t2) * dir.x),
               static_cast<float>(origin.y + static_cast<double>(t2) * dir.y),
               static_cast<float>(origin.z + static_cast<double>(t2) * dir.z));
    return true;
}

bool boundingCylinderTest(float radius, float height, Vec origin, Vec dir) {
    CylinderCrossing crossing;
    return boundingCylinderTest(radius, height, origin, dir, &crossing);
}

bool boundingCylinderTest(float radius, float height, const Vec& origin, const Vec& dir,
                          CylinderCrossing* crossing) {
    // Horizontal direction; a vertical ray never passes.
    const float c = static_cast<float>(
        std::sqrt(static_cast<double>(dir.x) * dir.x + static_cast<double>(dir.y) * dir.y));
    if (!(c > 0.0f)) return false;
    const float nx = static_cast<float>(static_cast<double>(dir.x) / c);
    const float ny = static_cast<float>(static_cast<double>(dir.y) / c);

    // Horizontal distance between the ray's line and the axis.
    const float nLength =
        static_cast<float>(std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny));
    const float m = static_cast<float>(
        std::fabs(static_cast<double>(origin.y) * nx - static_cast<double>(origin.x) * ny) /
        nLength);
    if (!(m <= radius)) return false;

    // Where the ray crosses the wall; t = 0 counts as ahead.
    const float l = static_cast<float>(
        -(static_cast<double>(origin.x) * nx + static_cast<double>(origin.y) * ny));
    const float h = rootOfDifference(radius, m);
    const float t1 = static_cast<float>((static_cast<double>(l) - h) / c);
    const float t2 = static_cast<float>((static_cast<double>(l) + h) / c);
    crossing->c = c;
    crossing->m = m;
    crossing->l = l;
    crossing->h = h;
    if (t1 < 0.0f && t2 < 0.0f) return false;

    // Heights of the whole stretch between the crossings, both limits inclusive.
    const float z1 = static_cast<float>(origin.z + static_cast<double>(dir.z) * t1);
    const float z2 = static_cast<float>(origin.z + static_cast<double>(dir.z) * t2);
    const float zLow = z1 < z2 ? z1 : z2;
    const float zHigh = z1 < z2 ? z2 : z1;
    if (zHigh < 0.0f) return false;
    if (zLow > height) return false;
    return true;
}
