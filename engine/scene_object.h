// The abstract base of everything a ray can hit: a position, three axes and the matrix
// built from them.
#ifndef QUARNEL_ENGINE_SCENE_OBJECT_H
#define QUARNEL_ENGINE_SCENE_OBJECT_H

#include "engine/color.h"
#include "engine/matrix4.h"
#include "engine/vec.h"

class SceneObject {
public:
    Vec position;         // world position of the local origin
    Vec axisX;            // local axes in world terms; fixed at construction, never checked
    Vec axisY;
    Vec axisZ;
    Matrix4 axisMatrix;   // rows axisX, axisY, axisZ, (0, 0, 0, 1); no translation

    // An optional box, offset from position, holding every point at which this object can
    // report a hit or write into the caller's record. A scene passes over an object whose box
    // a ray does not meet; objects without one are always tested.
    bool hasBounds = false;
    float boundsLow[3] = {0.0f, 0.0f, 0.0f};
    float boundsHigh[3] = {0.0f, 0.0f, 0.0f};

    // Copies the four vectors as given (w and len included) and builds axisMatrix.
    SceneObject(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ);

    // Reports the nearest hit in front of origin along dir (the tracer passes dir
    // normalised). On true, hitPoint, normal (unit length) and t are written from the
    // geometry and color, ambient, diffuse and specular through the material; a texture that
    // did not load leaves color as the caller had it. After false the outputs mean nothing:
    // an object may have written them before deciding.
    virtual bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal,
                           float* t, Color* color, float* ambient, float* diffuse,
                           float* specular) = 0;
    // Rebuilds axisMatrix from the current axes.
    virtual void updateMatrix();
    // Copies p (all five fields) into position; the axes and matrices stay.
    virtual void setPosition(const Vec& p);
    // Moves position by (dx, dy, dz): w 1, len 0.
    virtual void translate(float dx, float dy, float dz);
    virtual ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void setBounds(float lowX, float lowY, float lowZ, float highX, float highY, float highZ) {
        boundsLow[0] = lowX;
        boundsLow[1] = lowY;
        boundsLow[2] = lowZ;
        boundsHigh[0] = highX;
        boundsHigh[1] = highY;
        boundsHigh[2] = highZ;
        hasBounds = true;
    }

    // A world point in the local frame: (p - position) as a row vector times axisMatrix.
    Vec toLocalPoint(const Vec& p) const { return axisMatrix.transform(p.sub(position)); }
    // A world direction in the local frame: (d.x, d.y, d.z, d.w) times axisMatrix.
    Vec toLocalDir(const Vec& d) const { return axisMatrix.transform(d); }

    // True when the axes are exactly the world axes: the local frame is then a plain shift
    // by position, since the matrix product adds nothing but zeros.
    bool hasWorldAxes() const {
        return axisX.x == 1.0f && axisX.y == 0.0f && axisX.z == 0.0f && axisY.x == 0.0f &&
               axisY.y == 1.0f && axisY.z == 0.0f && axisZ.x == 0.0f && axisZ.y == 0.0f &&
               axisZ.z == 1.0f;
    }
};

#endif
