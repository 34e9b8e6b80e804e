// What lets a scene or a group pass an object by without testing it, and the margins of
// those passes-over.
#ifndef QUARNEL_ENGINE_CULL_SHAPE_H
#define QUARNEL_ENGINE_CULL_SHAPE_H

#include "engine/vec.h"

// True when every component of the ray is a finite number. The shortcuts reason about finite
// rays only; any other ray takes the algorithms exactly as written.
inline bool finiteRay(const Vec& origin, const Vec& dir) {
    return finiteFloat(origin.x) & finiteFloat(origin.y) & finiteFloat(origin.z) &
           finiteFloat(origin.w) & finiteFloat(dir.x) & finiteFloat(dir.y) & finiteFloat(dir.z) &
           finiteFloat(dir.w);
}

// What lets a ray pass an object by without testing it. Each shape is implied by the object's
// own test, so that an object passed over would have returned false and written nothing.
struct CullShape {
    enum Kind : unsigned char {
        none,  // always tested
        // Every hit the object's test accepts lies on the ray within low .. high (offsets from
        // position) up to rounding: the solids, whose hits are points of their surfaces.
        box,
        // The object reports nothing unless boundingCylinderTest(radius, height) of the ray
        // taken into its frame passes, and that frame is a plain shift by position.
        uprightCylinder,
        // A surface of revolution whose frame is a plain shift by position: it reports nothing
        // unless the heights of its bounding cylinder's two points (reflected ones included)
        // meet its range of heights. Only a group that knows the surface uses it.
        uprightSurface,
        // A group that reports exactly what Group::intersect over its children reports.
        children,
    };
    Kind kind = none;
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;  // cylinder: its radius; box: how far across from position it reaches
    float height = 0.0f;
    // Cylinder: every hit the object reports lies within reach of its axis, up to rounding;
    // infinite when that is not known.
    float reach = 1e30f;
    // Cylinder: the heights above position within which a ray's origin makes some part of the
    // object search from the origin itself (a surface of revolution does so for an origin
    // within its own heights): hits may then lie anywhere ahead.
    float searchLow = -1e30f;
    float searchHigh = 1e30f;
};

// Relative margins of the culls: far beyond the rounding of the tests they stand for (a
// sphere's test, the worst, strays by 7e-4 of the origin's distance where it grazes).
constexpr double boxCullMargin = 1e-2;
constexpr double cylinderCullMargin = 1e-4;

#endif
