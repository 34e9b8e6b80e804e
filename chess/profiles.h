// The four profile curves r(z), 0 <= z <= height, of the turned parts of the chess pieces.
// Each sets zMin 0, zMax height and a bounding radius equal to its largest radius for the
// arguments the pieces use (rMax >= rMin, rBottom >= rTop, rMid >= rEnds). The radius and the
// slope are computed in double precision and returned as floats.
#ifndef QUARNEL_CHESS_PROFILES_H
#define QUARNEL_CHESS_PROFILES_H

#include "engine/material.h"
#include "engine/revolution_surface.h"

// Seven eighths of a sine period, phase pi/4 at the bottom to 2 pi at the top: the radius
// starts at midRadius + 0.7071068 amplitude, swells to rMax at height / 7, narrows to rMin at
// 5 height / 7 and ends at midRadius. Not symmetric about half height. The bodies.
class SineRevolution : public RevolutionSurface {
  public:
    float frequency;  // radians per unit of height: 7 pi / (4 height)
    float amplitude;
    float midRadius;

    SineRevolution(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                   float rMin, float rMax, float height, ColorMaterial* material);
    float radius(float z) override;
    float slope(float z) override;
    bool radiusBounds(float lo, float hi, double* low, double* high) const override;
};

// A square-root taper from rBottom at the bottom to rTop at the top, halfway down by a quarter
// of the height. The slope is unbounded at z = 0, which the root search never asks for. The
// necks.
class RootRevolution : public RevolutionSurface {
  public:
    float bottomRadius;
    float halfSpan;  // half of rBottom - rTop
    float rate;      // 4 / height

    RootRevolution(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                   float rBottom, float rTop, float height, ColorMaterial* material);
    float radius(float z) override;
    float slope(float z) override;
    bool radiusBounds(float lo, float hi, double* low, double* high) const override;
};

// A parabolic bulge: rEnds at both ends, rMid at half height. The collars, the bishop's head,
// the crowns.
class ParabolaRevolution : public RevolutionSurface {
  public:
    float endRadius;
    float bulge;  // (rMid - rEnds) times 1/9 rounded to a float
    float rate;   // 6 / height

    ParabolaRevolution(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                       float rMid, float rEnds, float height, ColorMaterial* material);
    float radius(float z) override;
    float slope(float z) override;
    bool radiusBounds(float lo, float hi, double* low, double* high) const override;
};

// A straight line from r0 at the bottom to r1 at the top; r0 = r1 gives an open cylinder.
class ConeRevolution : public RevolutionSurface {
  public:
    float taper;  // (r0 - r1) / height: the radius lost per unit of height
    float bottomRadius;

    ConeRevolution(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                   float r0, float r1, float height, ColorMaterial* material);
    float radius(float z) override;
    float slope(float z) override;
    bool radiusBounds(float lo, float hi, double* low, double* high) const override;
};

#endif
