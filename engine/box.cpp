#include "engine/box.h"

#include <algorithm>
#include <cmath>

Box::Box(const Vec& centre, const Vec& axisX, const Vec& axisY, const Vec& axisZ, float halfX,
         float halfY, float halfZ, ColorMaterial* material)
    : SceneObject(centre, axisX, axisY, axisZ),
      material(material),
      halfX(halfX),
      halfY(halfY),
      halfZ(halfZ) {
    if (hasWorldAxes()) {
        const float x = std::fabs(halfX), y = std::fabs(halfY), z = std::fabs(halfZ);
        setCullBox(
            -x, -y, -z, x, y, z,
            static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y) *
                               (1.0 + 1e-6)));
    }
}

bool Box::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                    Color* color, float* ambient, float* diffuse, float* specular) {
    // Take the ray into the local frame.
    const Vec lo = toLocalPoint(origin);
    const Vec ld = toLocalDir(dir);
    const float o[3] = {lo.x, lo.y, lo.z};
    const float d[3] = {ld.x, ld.y, ld.z};
    const float half[3] = {halfX, halfY, halfZ};
    const Vec* axes[3] = {&axisX, &axisY, &axisZ};
    // The two other local axes of each face, in the order (a, b).
    static const int otherA[3] = {1, 0, 0};
    static const int otherB[3] = {2, 2, 1};

    // Try +x, -x, +y, -y, +z, -z; a face met at 1e9 or beyond is never accepted.
    float best = 1e9f;
    int bestAxis = -1;
    bool bestPlus = true;
    float bestU = 0.0f;
    float bestV = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0f) continue;  // neither face of this axis can be met
        const int i = otherA[k];
        const int j = otherB[k];
        for (int side = 0; side < 2; ++side) {
            const float plane = side == 0 ? half[k] : -half[k];
            const float tFace = static_cast<float>((static_cast<double>(plane) - o[k]) / d[k]);
            const float a = static_cast<float>(o[i] + static_cast<double>(tFace) * d[i]);
            const float b = static_cast<float>(o[j] + static_cast<double>(tFace) * d[j]);
            // Edges count; a later face must be strictly nearer.
            if (tFace > 0.0f && tFace < best && std::fabs(a) <= half[i] &&
                std::fabs(b) <= half[j]) {
                best = tFace;
                bestAxis = k;
                bestPlus = side == 0;
                bestU = static_cast<float>(a / (2.0 * half[i]) + 0.5);
                bestV = static_cast<float>(b / (2.0 * half[j]) + 0.5);
            }
        }
    }
    if (bestAxis < 0) return false;

    hitPoint->set3(static_cast<float>(origin.x + static_cast<double>(best) * dir.x),
                   static_cast<float>(origin.y + static_cast<double>(best) * dir.y),
                   static_cast<float>(origin.z + static_cast<double>(best) * dir.z));
    const Vec& axis = *axes[bestAxis];
    if (bestPlus) {
        *normal = axis;
    } else {
        normal->set5(-axis.x, -axis.y, -axis.z, axis.w, axis.len);
    }
    *t = best;
    if (material == nullptr) return true;
    material->lookup(bestU, bestV, color, ambient, diffuse, specular);
    return true;
}
