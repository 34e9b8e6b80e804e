// Small scene objects whose hits a test sets by hand.
#ifndef QUARNEL_TESTS_ENGINE_TEST_OBJECTS_H
#define QUARNEL_TESTS_ENGINE_TEST_OBJECTS_H

#include "engine/material.h"
#include "engine/scene_object.h"

inline Vec worldX() {
    return Vec(1, 0, 0);
}
inline Vec worldY() {
    return Vec(0, 1, 0);
}
inline Vec worldZ() {
    return Vec(0, 0, 1);
}

// Reports the same hit for every ray; writes the colour only when it has one to give.
class FixedHit : public SceneObject {
  public:
    bool hits = true;
    float hitT = 1.0f;
    bool writesColor = true;
    Color color;
    float coefficient = 0.5f;
    int calls = 0;
    int translations = 0;

    explicit FixedHit(float t, Color c = Color(), const Vec& where = Vec())
        : SceneObject(where, worldX(), worldY(), worldZ()), hitT(t), color(c) {}

    bool intersect(const Vec& origin, const Vec&, Vec* hitPoint, Vec* normal, float* t,
                   Color* colorOut, float* ambient, float* diffuse, float* specular) override {
        ++calls;
        if (!hits) return false;
        hitPoint->set3(origin.x, origin.y, origin.z + hitT);
        normal->set3(0, 0, 1);
        *t = hitT;
        if (writesColor) *colorOut = color;
        *ambient = *diffuse = *specular = coefficient;
        return true;
    }
    void translate(float dx, float dy, float dz) override {
        ++translations;
        SceneObject::translate(dx, dy, dz);
    }
};

// The plane z = 0 seen from above only: a ray that starts above it and goes down hits it
// with the normal (0, 0, 1); every other ray misses. Looks like an upward-facing disc.
class FloorFromAbove : public SceneObject {
  public:
    ColorMaterial* material;
    explicit FloorFromAbove(ColorMaterial* m)
        : SceneObject(Vec(), worldX(), worldY(), worldZ()), material(m) {}
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override {
        if (!(origin.z > 0.0f && dir.z < 0.0f)) return false;
        const float tt = -origin.z / dir.z;
        hitPoint->set3(origin.x + tt * dir.x, origin.y + tt * dir.y, 0.0f);
        normal->set3(0, 0, 1);
        *t = tt;
        material->lookup(0, 0, color, ambient, diffuse, specular);
        return true;
    }
};

// Stops every upward ray that starts below `height`.
class CeilingFromBelow : public SceneObject {
  public:
    ColorMaterial* material;
    float height;
    CeilingFromBelow(ColorMaterial* m, float h)
        : SceneObject(Vec(), worldX(), worldY(), worldZ()), material(m), height(h) {}
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override {
        if (!(origin.z < height && dir.z > 0.0f)) return false;
        const float tt = (height - origin.z) / dir.z;
        hitPoint->set3(origin.x + tt * dir.x, origin.y + tt * dir.y, height);
        normal->set3(0, 0, -1);
        *t = tt;
        material->lookup(0, 0, color, ambient, diffuse, specular);
        return true;
    }
};

#endif
