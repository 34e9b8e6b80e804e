// A scene of a few dozen solids of every kind on a floor, with two lights: the picture the
// render tests keep and the engine benchmark measures.
#ifndef QUARNEL_TESTS_ENGINE_MIXED_SCENE_H
#define QUARNEL_TESTS_ENGINE_MIXED_SCENE_H

#include <cmath>
#include <memory>
#include <vector>

#include "engine/box.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/material.h"
#include "engine/revolution_surface.h"
#include "engine/scene.h"
#include "engine/sphere.h"
#include "engine/stereo_camera.h"

namespace mixed_scene {

// Every solid in the scene but the upright disc is built with these three vectors as its local x,
// y and z axes, so each one stands in the world frame.
inline Vec unitX() {
    return Vec(1, 0, 0);
}
inline Vec unitY() {
    return Vec(0, 1, 0);
}
inline Vec unitZ() {
    return Vec(0, 0, 1);
}

// A straight cone from r0 at the bottom to r1 at the top.
class Cone : public RevolutionSurface {
  public:
    // Radius lost per unit of height, (r0 - r1) / height: positive when the cone narrows upward,
    // zero for a straight tube.
    float taper;
    float bottomRadius;
    // For example, Cone(..., 1, 0, 2) gives taper 0.5, so radius(1) = 1 - 0.5 = 0.5 and radius(2)
    // = 0. The bounding radius is the wider end.
    Cone(const Vec& position, float r0, float r1, float height, ColorMaterial* material)
        : RevolutionSurface(position, unitX(), unitY(), unitZ(), material) {
        zMax = height;
        boundingRadius = r0 > r1 ? r0 : r1;
        taper = static_cast<float>((static_cast<double>(r0) - r1) / height);
        bottomRadius = r0;
    }
    // Linear in z, going from r0 at z = 0 to r1 at z = height. The product is formed in double and
    // narrowed to float at the end.
    float radius(float z) override {
        return static_cast<float>(bottomRadius - static_cast<double>(z) * taper);
    }
    // The derivative of radius(z), which is the same at every height.
    float slope(float) override { return -taper; }
};

// A parabolic bulge: rEnds at both ends, rMid at half height.
class Bulge : public RevolutionSurface {
  public:
    float endRadius;
    float bulge;
    float rate;
    // rate maps z in [0, height] onto s in [-3, 3]. bulge is (rMid - rEnds) / 9, since
    // 0.111111112f is the float nearest 1/9. At s = 0 the term 9 * bulge adds exactly rMid -
    // rEnds. For the vase (0.9, 0.4, 2.5): rate 2.4, bulge ≈ 0.0556, radius(1.25) = 0.9 and
    // radius(0) = radius(2.5) = 0.4.
    Bulge(const Vec& position, float rMid, float rEnds, float height, ColorMaterial* material)
        : RevolutionSurface(position, unitX(), unitY(), unitZ(), material) {
        zMax = height;
        boundingRadius = rMid;
        endRadius = rEnds;
        bulge = static_cast<float>((static_cast<double>(rMid) - rEnds) * 0.111111112f);
        rate = static_cast<float>(6.0 / height);
    }
    float radius(float z) override {
        const double s = static_cast<double>(z) * rate - 3.0;
        return static_cast<float>((9.0 - std::pow(s, 2.0)) * bulge + endRadius);
    }
    // The derivative of (9 - s^2) * bulge with ds/dz = rate. It is zero at mid-height, where s =
    // 0.
    float slope(float z) override {
        return static_cast<float>((static_cast<double>(z) * rate - 3.0) * bulge * rate * -2.0);
    }
};

// scene is declared last, so it is destroyed first, before the materials, objects and lights its
// pointers reach.
struct MixedScene {
    std::vector<std::unique_ptr<ColorMaterial>> materials;
    std::vector<std::unique_ptr<SceneObject>> objects;
    Light lights[2] = {Light(Vec(-10, 20, 30), 0.8f, 0.8f, 0.8f),
                       Light(Vec(10, -20, 20), 0.8f, 0.8f, 0.8f)};
    Scene scene{Color(0, 0, 0), Light(0.3f, 0.3f, 0.3f)};

    // Colours in the order blue, green, red.
    ColorMaterial* material(int blue, int green, int red, float ambient, float diffuse,
                            float specular) {
        materials.emplace_back(new ColorMaterial(blue, green, red, ambient, diffuse, specular));
        return materials.back().get();
    }
    // Takes ownership of object, which objects frees. scene only receives the raw pointer.
    void add(SceneObject* object) {
        objects.emplace_back(object);
        scene.addObject(object);
    }

    MixedScene() {
        ColorMaterial* floor = material(110, 120, 130, 0.7f, 0.7f, 0.15f);
        ColorMaterial* mirror = material(210, 210, 210, 0.3f, 0.3f, 0.7f);
        // With blue given first, (40, 40, 220) is mostly red. The other names below follow the
        // same order.
        ColorMaterial* red = material(40, 40, 220, 0.8f, 0.8f, 0.3f);
        ColorMaterial* blue = material(220, 90, 40, 0.8f, 0.8f, 0.3f);
        ColorMaterial* green = material(60, 200, 50, 0.8f, 0.8f, 0.2f);
        ColorMaterial* yellow = material(30, 220, 230, 0.8f, 0.8f, 0.2f);
        ColorMaterial* orange = material(20, 130, 240, 0.8f, 0.7f, 0.1f);
        ColorMaterial* purple = material(200, 50, 150, 0.8f, 0.7f, 0.1f);
        ColorMaterial* teal = material(170, 160, 30, 0.8f, 0.8f, 0.1f);
        ColorMaterial* white = material(235, 235, 235, 0.8f, 0.7f, 0.05f);
        ColorMaterial* ivory = material(190, 225, 240, 0.8f, 0.8f, 0.25f);

        add(new Box(Vec(0, 0, -0.5f), unitX(), unitY(), unitZ(), 9, 9, 0.5f, floor));
        // Spheres, one of them a mirror ringed by small ones.
        add(new Sphere(Vec(0, 0, 1.5f), unitX(), unitY(), unitZ(), 1.5f, mirror));
        // Eight small spheres, spaced pi/4 apart on a circle of radius 2.6 around the mirror. For
        // k = 1 the centre is (1.838, 1.838). Even k are yellow and odd k are red.
        for (int k = 0; k < 8; ++k) {
            const double a = k * 0.7853981633974483;
            add(new Sphere(Vec(static_cast<float>(2.6 * std::cos(a)),
                               static_cast<float>(2.6 * std::sin(a)), 0.35f),
                           unitX(), unitY(), unitZ(), 0.35f, k % 2 == 0 ? yellow : red));
        }
        // Each centre height equals its radius, so every sphere touches z = 0.
        add(new Sphere(Vec(-5, -4, 1.2f), unitX(), unitY(), unitZ(), 1.2f, red));
        add(new Sphere(Vec(4, -5, 0.8f), unitX(), unitY(), unitZ(), 0.8f, blue));
        add(new Sphere(Vec(5, 4, 1), unitX(), unitY(), unitZ(), 1, green));
        // Columns with caps, and an open tube.
        add(new Cylinder(Vec(-6, 3, 0), unitX(), unitY(), unitZ(), 0.7f, 3, orange));
        // A disc of the column's radius at the column's height closes its top. The teal cylinder
        // below gets no disc.
        add(new Disc(Vec(-6, 3, 3), unitX(), unitY(), unitZ(), 0.7f, orange));
        add(new Cylinder(Vec(6, -1, 0), unitX(), unitY(), unitZ(), 0.5f, 2.5f, purple));
        add(new Disc(Vec(6, -1, 2.5f), unitX(), unitY(), unitZ(), 0.5f, purple));
        add(new Sphere(Vec(6, -1, 3), unitX(), unitY(), unitZ(), 0.5f, ivory));
        add(new Cylinder(Vec(2.5f, 4, 0), unitX(), unitY(), unitZ(), 1, 1.2f, teal));
        // Boxes, stacked and single; a round rug and an upright disc facing along x.
        add(new Box(Vec(-3, -1, 0.75f), unitX(), unitY(), unitZ(), 0.75f, 0.75f, 0.75f, teal));
        add(new Box(Vec(-3, -1, 1.9f), unitX(), unitY(), unitZ(), 0.4f, 0.4f, 0.4f, purple));
        add(new Box(Vec(3, 1, 0.4f), unitX(), unitY(), unitZ(), 1.2f, 0.4f, 0.4f, white));
        add(new Box(Vec(-7, -7, 1.5f), unitX(), unitY(), unitZ(), 0.5f, 0.5f, 1.5f, ivory));
        add(new Disc(Vec(1, -6, 0.01f), unitX(), unitY(), unitZ(), 1.3f, yellow));
        // The local axes are given as world z, y, x, so the disc's local z runs along world x.
        add(new Disc(Vec(7, 6, 1.5f), Vec(0, 0, 1), Vec(0, 1, 0), Vec(1, 0, 0), 1.2f, blue));
        // Surfaces of revolution: cones, a vase and a spindle.
        add(new Cone(Vec(-1, -4, 0), 1, 0, 2, orange));
        // z = 3 is 1.5 + 1.5 of the ivory box at (-7, -7) below it.
        add(new Cone(Vec(-7, -7, 3), 0.5f, 0, 1, red));
        add(new Bulge(Vec(2, 6.5f, 0), 0.9f, 0.4f, 2.5f, ivory));
        // rEnds of 0 closes the spindle to a point at both ends.
        add(new Bulge(Vec(-4, 6.5f, 0), 0.8f, 0, 1.6f, green));
        // A truncated cone: taper = 0.25 / 1.5 ≈ 0.167.
        add(new Cone(Vec(4, -2, 0), 0.6f, 0.35f, 1.5f, blue));

        // The addresses of the array members are passed, so these lights live as long as the
        // struct.
        for (Light& light : lights) scene.addLight(&light);
    }
};

// The view of the kept pictures.
inline StereoCamera* makeStereoCamera(Scene* scene) {
    // The caller owns the returned camera. The tests hold it in a unique_ptr.
    return new StereoCamera(scene, Vec(-20, -16, 9), 1.0f, Vec(0, 0, 1), Vec(0, 0, 1), 0.5236f,
                            2.0f);
}

}  // namespace mixed_scene

#endif
