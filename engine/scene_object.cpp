#include "engine/scene_object.h"

unsigned long long sceneMoves = 0;

SceneObject::SceneObject(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ)
    : position(position), axisX(axisX), axisY(axisY), axisZ(axisZ) {
    // Our own matrix, not a subclass's: a surface of revolution builds its own matrices in
    // its constructor.
    SceneObject::updateMatrix();
}

SceneObject::~SceneObject() = default;

void SceneObject::updateMatrix() {
    axisMatrix.set(axisX.x, axisY.x, axisZ.x, 0.0f,  // column 0
                   axisX.y, axisY.y, axisZ.y, 0.0f,  // column 1
                   axisX.z, axisY.z, axisZ.z, 0.0f,  // column 2
                   0.0f, 0.0f, 0.0f, 1.0f);          // column 3
    identityAxes = true;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            identityAxes = identityAxes && axisMatrix.at(r, c) == (r == c ? 1.0f : 0.0f);
        }
    }
}

void SceneObject::setPosition(const Vec& p) {
    ++sceneMoves;
    position = p;
}

void SceneObject::translate(float dx, float dy, float dz) {
    ++sceneMoves;
    position.set3(position.x + dx, position.y + dy, position.z + dz);
}
