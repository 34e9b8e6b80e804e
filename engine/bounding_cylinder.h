// Two quick tests of a ray against a cylinder, used to skip or narrow costly intersections.
#ifndef QUARNEL_ENGINE_BOUNDING_CYLINDER_H
#define QUARNEL_ENGINE_BOUNDING_CYLINDER_H

#include "engine/vec.h"

// The two points where the line of origin + t dir crosses the infinite cylinder of radius
// about the line through axisPoint along the unit axisDir; true when it does, and only then
// entry and exit are written (as points). The parameters are not limited to t > 0: from
// inside, entry lies behind the origin; for a ray running away from the axis both points are
// the true crossings reflected through the origin, ahead of it. False for a dir parallel to
// the axis or zero.
bool intersectInfiniteCylinder(const Vec& axisPoint, const Vec& axisDir, float radius,
                               const Vec& origin, const Vec& dir, Vec* entry, Vec* exit);

// Whether a ray given in a piece's local frame can meet the solid upright cylinder of radius
// about the local z axis between the heights 0 and height (both inclusive). The heights of the
// whole stretch between the two wall crossings are judged, also behind an origin inside. A ray
// without horizontal component never passes, even one straight down the axis.
bool boundingCylinderTest(float radius, float height, Vec origin, Vec dir);

// What boundingCylinderTest works out on its way, for callers that reason further from it: the
// horizontal speed c, the distance m of the line from the axis, the signed distance l along the
// horizontal direction to the point nearest the axis, and the half chord h.
struct CylinderCrossing {
    float c = 0.0f;
    float m = 0.0f;
    float l = 0.0f;
    float h = 0.0f;
};
// boundingCylinderTest, with *crossing written when the test gets as far as the wall.
bool boundingCylinderTest(float radius, float height, const Vec& origin, const Vec& dir,
                          CylinderCrossing* crossing);

#endif
