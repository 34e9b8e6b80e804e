#include "engine/sphere.h"

#include <algorithm>
#include <cmath>

Sphere::Sphere(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
               float radius, ColorMaterial* material)
    : SceneObject(centre, axisX, axisY, axisZ), material(material), radius(radius) {
    // Every hit lies on the sphere, whatever the axes.
    const float r = std::fabs(radius);
    setCullBox(-r, -r, -r, r, r, r, r);
}

bool Sphere::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                       Color* color, float* ambient, float* diffuse, float* specular) {
    const Vec& centre = position;
    const float r = radius;

    const Vec toCentre = centre.sub(origin);
    const float distance = toCentre.length();
    // An origin at exactly the distance r counts as outside.
    const bool inside = distance < r;

    // A ray pointing away from the centre misses, even when it starts inside. b = 0 goes on;
    // a ray that is not a number misses here.
    const float b = static_cast<float>(toCentre.dot(dir));
    if (!(b >= 0.0f)) return false;

    // Distance from the centre to the ray's line; rounding can push the square below zero for a
    // ray aimed at the centre, which is the distance 0.
    const double d2 = static_cast<double>(distance) * distance - static_cast<double>(b) * b;
    const float d = static_cast<float>(std::sqrt(d2 > 0.0 ? d2 : 0.0));
    if (!(d <= r)) return false;  // d = r is a tangent hit

    const double a2 = static_cast<double>(r) * r - static_cast<double>(d) * d;
    const float a = static_cast<float>(std::sqrt(a2 > 0.0 ? a2 : 0.0));
    const float tHit = inside ? static_cast<float>(static_cast<double>(b) + a)
                              : static_cast<float>(static_cast<double>(b) - a);

    Vec p;
    p.set3(static_cast<float>(origin.x + static_cast<double>(tHit) * dir.x),
           static_cast<float>(origin.y + static_cast<double>(tHit) * dir.y),
           static_cast<float>(origin.z + static_cast<double>(tHit) * dir.z));
    const Vec fromCentre = p.sub(centre);
    const double inverseRadius = 1.0 / r;
    // Outward also for a ray from inside.
    Vec n;
    n.set3(static_cast<float>(fromCentre.x * inverseRadius),
           static_cast<float>(fromCentre.y * inverseRadius),
           static_cast<float>(fromCentre.z * inverseRadius));

    *hitPoint = p;
    *normal = n;
    *t = tHit;
    if (material == nullptr) return true;

    const double diameter = 2.0 * r;
    const float u = static_cast<float>(fromCentre.dot(axisX) / diameter + 0.5);
    const float v = static_cast<float>(fromCentre.dot(axisY) / diameter + 0.5);
    material->lookup(u, v, color, ambient, diffuse, specular);
    return true;
}
