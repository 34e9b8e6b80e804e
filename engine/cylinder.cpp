#include "engine/cylinder.h"

#include <algorithm>
#include <cmath>

namespace {

Vec pointAlong(const Vec& origin, const Vec& dir, float t) {
    Vec p;
    p.set3(static_cast<float>(origin.x + static_cast<double>(t) * dir.x),
           static_cast<float>(origin.y + static_cast<double>(t) * dir.y),
           static_cast<float>(origin.z + static_cast<double>(t) * dir.z));
    return p;
}

}  // namespace

Cylinder::Cylinder(const Vec& baseCentre, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                   float radius, float height, ColorMaterial* material)
    : SceneObject(baseCentre, axisX, axisY, axisZ),
      radius(radius),
      height(height),
      material(material) {
    // With the world axes the side stands on its base centre and rises by height.
    if (hasWorldAxes()) {
        const float r = std::fabs(radius);
        setCullBox(-r, -r, std::min(0.0f, height), r, r, std::max(0.0f, height), r);
    }
}

bool Cylinder::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                         Color* color, float* ambient, float* diffuse, float* specular) {
    const float r = radius;

    // Take the ray into the local frame and project it on the local xy plane.
    const Vec o = toLocalPoint(origin);
    const Vec d = toLocalDir(dir);
    const float across = static_cast<float>(
        std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y));
    if (!(across > 0.0f)) return false;  // parallel to the axis
    const float nx = static_cast<float>(static_cast<double>(d.x) / across);
    const float ny = static_cast<float>(static_cast<double>(d.y) / across);

    // Closest approach of the projected line to the axis, and its distance from it.
    const float l =
        static_cast<float>(-(static_cast<double>(o.x) * nx + static_cast<double>(o.y) * ny));
    const float px = -ny;
    const float py = nx;
    const float pLength =
        static_cast<float>(std::sqrt(static_cast<double>(px) * px + static_cast<double>(py) * py));
    const float m = static_cast<float>(
        std::fabs(static_cast<double>(o.x) * px + static_cast<double>(o.y) * py) / pLength);
    if (!(m <= r)) return false;  // m = r grazes the side

    // Half chord; rounding below zero at a grazing ray counts as zero.
    const double s2 = static_cast<double>(r) * r - static_cast<double>(m) * m;
    const float s = static_cast<float>(std::sqrt(s2 > 0.0 ? s2 : 0.0));
    const float t1 = static_cast<float>((static_cast<double>(l) - s) / across);
    const float t2 = static_cast<float>((static_cast<double>(l) + s) / across);

    // Heights of both roots along the axis, from the world ray; both ends of the tube count.
    const Vec p1 = pointAlong(origin, dir, t1);
    const Vec p2 = pointAlong(origin, dir, t2);
    const float z1 = static_cast<float>(p1.sub(position).dot(axisZ));
    const float z2 = static_cast<float>(p2.sub(position).dot(axisZ));
    const bool first = t1 > 0.0f && z1 >= 0.0f && z1 <= height;
    const bool second = t2 > 0.0f && z2 >= 0.0f && z2 <= height;

    // With equal t the second root is taken; from inside the tube only the second counts.
    const Vec* chosen;
    float tHit;
    if (first && (!second || t1 < t2)) {
        chosen = &p1;
        tHit = t1;
    } else if (second) {
        chosen = &p2;
        tHit = t2;
    } else {
        return false;
    }
    *hitPoint = *chosen;
    *t = tHit;

    // Away from the axis whichever side the ray hits.
    const Vec fromBase = chosen->sub(position);
    const double along = fromBase.dot(axisZ);
    normal->set3(static_cast<float>(fromBase.x - along * axisZ.x),
                 static_cast<float>(fromBase.y - along * axisZ.y),
                 static_cast<float>(fromBase.z - along * axisZ.z));
    normal->normalize();
    if (material == nullptr) return true;

    // u from the arc cosine of the local y over r, kept inside the arc cosine's domain where
    // rounding puts the ratio just past +-1.
    const Vec q = toLocalPoint(*chosen);
    double ratio = static_cast<double>(q.y) / r;
    if (ratio > 1.0) ratio = 1.0;
    if (ratio < -1.0) ratio = -1.0;
    const float u = static_cast<float>(std::acos(ratio) * 0.3183098861837907);
    const float v = static_cast<float>(static_cast<double>(q.z) / height);
    material->lookup(u, v, color, ambient, diffuse, specular);
    return true;
}
