// A box centred on its position, with half extents along its local axes.
#ifndef QUARNEL_ENGINE_BOX_H
#define QUARNEL_ENGINE_BOX_H

#include "engine/material.h"
#include "engine/scene_object.h"

class Box : public SceneObject {
  public:
    ColorMaterial* material;  // not owned, shared; null means no lookup on a hit
    float halfX;              // half extents along the local axes
    float halfY;
    float halfZ;

    // The box about centre; material and sizes are stored as given.
    Box(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ, float halfX,
        float halfY, float halfZ, ColorMaterial* material);

    // Holds for a dir of any length. Faces are tried in the order +x, -x, +y, -y, +z, -z and a
    // later face must be strictly nearer, so the earlier face wins at an edge or a corner. The
    // normal is the face's outward stored axis (never transformed), also from inside the box.
    // Writes nothing on a miss.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
};

#endif
