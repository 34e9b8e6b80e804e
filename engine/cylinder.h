// An open tube about the local z axis from the base centre (position) up to height: its side
// alone, without caps.
#ifndef QUARNEL_ENGINE_CYLINDER_H
#define QUARNEL_ENGINE_CYLINDER_H

#include "engine/material.h"
#include "engine/scene_object.h"

class Cylinder : public SceneObject {
  public:
    float radius;
    float height;             // along axisZ from position
    ColorMaterial* material;  // not owned, shared; null means no lookup on a hit

    // The tube on baseCentre; sizes and material are stored as given.
    Cylinder(const Vec& baseCentre, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
             float radius, float height, ColorMaterial* material);

    // Holds for a dir of any length. A root counts when t > 0 and 0 <= height along the axis
    // <= height; of two that count the first is taken only when strictly nearer. A ray parallel
    // to the axis misses. The normal points away from the axis, also from inside the tube.
    // Writes nothing on a miss.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
};

#endif
