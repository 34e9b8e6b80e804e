// The surface swept by a profile r(z) turning about the local z axis between zMin and zMax,
// open at both ends. The profile comes from the subclass (radius and slope).
#ifndef QUARNEL_ENGINE_REVOLUTION_SURFACE_H
#define QUARNEL_ENGINE_REVOLUTION_SURFACE_H

#include "engine/material.h"
#include "engine/matrix4.h"
#include "engine/scene_object.h"

// The frame depends on position and the unit axisZ alone: axisX, axisY and axisMatrix are not
// used. Not re-entrant: an intersection keeps per-ray scratch values in the object.
class RevolutionSurface : public SceneObject {
  public:
    ColorMaterial* material;      // not owned, shared; null means no lookup on a hit
    float zMin = 0.0f;            // lowest local height
    float zMax = 1.0f;            // highest local height
    float boundingRadius = 2.0f;  // a part of the profile beyond it is never found
    int searchSteps = 7;          // sub-intervals per pass of the root search
    float epsilon = 0.001f;       // the search stops when |r(z)^2 - d(z)^2| < epsilon

    // Scratch of the current ray, overwritten by every intersection: its squared distance
    // from the axis at height z is (quadA z + quadB) z + quadC.
    float quadA = 0.0f;
    float quadB = 0.0f;
    float quadC = 0.0f;
    float rayOriginZ = 0.0f;  // local origin height
    float rayDirZ = 0.0f;     // local direction z

    Matrix4 toLocalTranslation;    // by -position
    Matrix4 fromLocalTranslation;  // by +position
    Matrix4 toLocalRotation;       // takes axisZ to +z (an axis pointing down lands on -z)
    Matrix4 fromLocalRotation;     // its inverse

    // The surface at position about axisZ, with the default heights and search settings;
    // builds the four matrices.
    RevolutionSurface(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                      ColorMaterial* material);

    // Takes the ray into the local frame, runs intersectLocal and puts the hit point and
    // normal back into world terms; t stays in units of dir. Writes nothing on a miss.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;
    // Rebuilds the four matrices from position and axisZ (axisMatrix is left as it is).
    void updateMatrix() override;
    // Moves the position and rebuilds the matrices; setPosition alone does not rebuild them.
    void translate(float dx, float dy, float dz) override;

    // The profile radius at local height z, called only with heights in [zMin, zMax], z >= 0.
    virtual float radius(float z) = 0;
    // The derivative dr/dz at local height z, called once per hit.
    virtual float slope(float z) = 0;
    // Bounds low .. high of radius(z) for every height z in lo .. hi, with room for its
    // rounding; false when the profile cannot say. A profile that bounds itself is a pure
    // function of z, so that the search may reuse a radius it has computed before.
    virtual bool radiusBounds(float lo, float hi, double* low, double* high) const { return false; }

    // The test in the local frame: the bounding cylinder narrows the heights, the root search
    // finds the crossing nearest ahead. The normal points away from the axis from either side;
    // a hit on the axis gets the axis direction. Writes the outputs only on a hit.
    bool intersectLocal(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                        Color* color, float* ambient, float* diffuse, float* specular);
    // Searches [lo, hi] for a sign change of r(z)^2 - d(z)^2 of the current ray, narrowing the
    // bracket until the two agree to within epsilon; *z is the upper end of the last bracket.
    // False when a pass finds no sign change, or for lo < 0, hi < lo or searchSteps < 1.
    bool findRoot(float lo, float hi, float* z);

  private:
    // Both rotations are the identity: the local frame is a plain shift by position.
    bool shiftOnly = false;
    // So are the rotation and the translation's own part on the way back.
    bool backShiftOnly = false;

    bool toShiftedFrame(const Vec& origin, const Vec& dir, Vec* o, Vec* d) const;
    // findRoot with the shortcuts, for up to kQuickSteps sub-intervals.
    static constexpr int kQuickSteps = 32;
    bool findRootQuickly(float lo, float hi, float* z);
    // True when no pass with squared axis distances in dLow .. dHigh over heights lo .. last
    // can see a sign change, by the profile's bounds.
    bool cannotCross(float lo, float last, float dLow, float dHigh);
};

#endif
