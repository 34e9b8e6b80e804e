#include "engine/disc.h"

#include <algorithm>
#include <cmath>

Disc::Disc(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ, float radius,
           ColorMaterial* material)
    : SceneObject(centre, axisX, axisY, axisZ), radius(radius), material(material) {
    // With the world axes the disc lies flat in the plane of its centre.
    if (hasWorldAxes()) {
        const float r = std::fabs(radius);
        setCullBox(-r, -r, 0.0f, r, r, 0.0f, r);
    }
}

bool Disc::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                     Color* color, float* ambient, float* diffuse, float* specular) {
    const float r = radius;

    // Take the ray into the local frame.
    const Vec o = toLocalPoint(origin);
    const Vec d = toLocalDir(dir);

    // Parallel to the plane, also lying in it: never a hit.
    if (d.z == 0.0f) return false;
    const float tHit = static_cast<float>(-static_cast<double>(o.z) / d.z);
    const float x = static_cast<float>(o.x + static_cast<double>(tHit) * d.x);
    const float y = static_cast<float>(o.y + static_cast<double>(tHit) * d.y);

    // t must be strictly positive, so a ray from the plane itself misses; the rim counts.
    // Values that are not numbers miss as well.
    if (!(tHit > 0.0f)) return false;
    if (!(static_cast<double>(x) * x + static_cast<double>(y) * y <= static_cast<double>(r) * r)) {
        return false;
    }

    // Face the side the ray comes from.
    if (o.z >= 0.0f) {
        *normal = axisZ;
    } else {
        normal->set5(-axisZ.x, -axisZ.y, -axisZ.z, axisZ.w, axisZ.len);
    }
    hitPoint->set3(static_cast<float>(origin.x + static_cast<double>(tHit) * dir.x),
                   static_cast<float>(origin.y + static_cast<double>(tHit) * dir.y),
                   static_cast<float>(origin.z + static_cast<double>(tHit) * dir.z));
    *t = tHit;
    if (material == nullptr) return true;

    const double diameter = 2.0 * r;
    const float u = static_cast<float>(x / diameter + 0.5);
    const float v = static_cast<float>(y / diameter + 0.5);
    material->lookup(u, v, color, ambient, diffuse, specular);
    return true;
}
