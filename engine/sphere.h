// A sphere about the object's position; its axisX and axisY only orient the texture
// coordinates.
#ifndef QUARNEL_ENGINE_SPHERE_H
#define QUARNEL_ENGINE_SPHERE_H

#include "engine/material.h"
#include "engine/scene_object.h"

class Sphere : public SceneObject {
  public:
    ColorMaterial* material;  // not owned, shared; null means no lookup on a hit
    float radius;

    // The sphere about centre; radius and material are stored as given.
    Sphere(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ, float radius,
           ColorMaterial* material);

    // Expects a unit dir. From outside the nearer crossing, from inside the farther one; a ray
    // whose line passes the centre behind its origin misses, also from inside. The normal
    // points outward in both cases. Writes nothing on a miss.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
};

#endif
