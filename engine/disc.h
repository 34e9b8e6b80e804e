// A two-sided disc in the plane z = 0 of its local frame, centred on its position, with the
// local z axis as its normal.
#ifndef QUARNEL_ENGINE_DISC_H
#define QUARNEL_ENGINE_DISC_H

#include "engine/material.h"
#include "engine/scene_object.h"

class Disc : public SceneObject {
  public:
    float radius;
    ColorMaterial* material;  // not owned, shared; null means no lookup on a hit

    // The disc about centre; radius and material are stored as given.
    Disc(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ, float radius,
         ColorMaterial* material);

    // Holds for a dir of any length (t in units of dir). A ray parallel to the plane, or one
    // that starts in it, misses; the rim counts. The normal faces the side the ray comes from.
    // Writes nothing on a miss.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
};

#endif
