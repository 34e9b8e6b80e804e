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

namespace {

// The two other local axes of each face, in the order (a, b).
const int otherA[3] = {1, 0, 0};
const int otherB[3] = {2, 2, 1};

// The nearest face taken so far: its distance, axis and side, and texture coordinates.
struct FaceHit {
    float t = 1e9f;  // a face met at 1e9 or beyond is never accepted
    int axis = -1;
    bool plus = true;
    float u = 0.0f;
    float v = 0.0f;
};

// Face `side` (0: +, 1: -) of axis k, taken when accepted and strictly nearer than the one
// taken, or equally near with an earlier place in the order of the faces when tie is set.
inline void tryFace(const float o[3], const float d[3], const float half[3], int k, int side,
                    bool tie, FaceHit* hit) {
    const int i = otherA[k];
    const int j = otherB[k];
    const float plane = side == 0 ? half[k] : -half[k];
    const float tFace = static_cast<float>((static_cast<double>(plane) - o[k]) / d[k]);
    const float a = static_cast<float>(o[i] + static_cast<double>(tFace) * d[i]);
    const float b = static_cast<float>(o[j] + static_cast<double>(tFace) * d[j]);
    // Edges count; a later face must be strictly nearer.
    if (!(tFace > 0.0f && std::fabs(a) <= half[i] && std::fabs(b) <= half[j])) return;
    const bool tied = tie && hit->axis >= 0 && tFace == hit->t &&
                      2 * k + side < 2 * hit->axis + (hit->plus ? 0 : 1);
    if (!(tFace < hit->t || tied)) return;
    hit->t = tFace;
    hit->axis = k;
    hit->plus = side == 0;
    hit->u = static_cast<float>(a / (2.0 * half[i]) + 0.5);
    hit->v = static_cast<float>(b / (2.0 * half[j]) + 0.5);
}

// True when face `side` of axis k surely lies farther along the ray than t: its distance
// rounds above t by 2^-20 of it, eight units in the last place of a float at least.
bool faceBeyond(const float o[3], const float d[3], const float half[3], int k, int side, float t) {
    if (!(t > 1e-30f)) return false;
    const double plane = side == 0 ? half[k] : -half[k];
    const double reach = plane - o[k];
    const double bound = static_cast<double>(t) * (1.0 + 1.0 / 1048576.0) * d[k];
    return d[k] > 0.0f ? reach > bound : reach < bound;
}

}  // namespace

bool Box::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                    Color* color, float* ambient, float* diffuse, float* specular) {
    // Take the ray into the local frame.
    const Vec lo = toLocalPoint(origin);
    const Vec ld = toLocalDir(dir);
    const float o[3] = {lo.x, lo.y, lo.z};
    const float d[3] = {ld.x, ld.y, ld.z};
    const float half[3] = {halfX, halfY, halfZ};
    const Vec* axes[3] = {&axisX, &axisY, &axisZ};

    FaceHit hit;
    if (shortcutsEnabled() && halfX > 0.0f && halfY > 0.0f && halfZ > 0.0f &&
        finiteFloat(halfX + halfY + halfZ) && finiteRay(lo, ld)) {
        // Only the faces that can be the nearest accepted: on each axis the face the ray meets
        // first, then a far face only where its distance could come down to the nearest one
        // found. Taken by distance, ties to the earlier face of the order, as below.
        for (int k = 0; k < 3; ++k) {
            if (d[k] != 0.0f) tryFace(o, d, half, k, d[k] > 0.0f ? 1 : 0, true, &hit);
        }
        for (int k = 0; k < 3; ++k) {
            const int far = d[k] > 0.0f ? 0 : 1;
            if (d[k] != 0.0f && (hit.axis < 0 || !faceBeyond(o, d, half, k, far, hit.t))) {
                tryFace(o, d, half, k, far, true, &hit);
            }
        }
    } else {
        // Try +x, -x, +y, -y, +z, -z.
        for (int k = 0; k < 3; ++k) {
            if (d[k] == 0.0f) continue;  // neither face of this axis can be met
            tryFace(o, d, half, k, 0, false, &hit);
            tryFace(o, d, half, k, 1, false, &hit);
        }
    }
    if (hit.axis < 0) return false;

    const float best = hit.t;
    hitPoint->set3(static_cast<float>(origin.x + static_cast<double>(best) * dir.x),
                   static_cast<float>(origin.y + static_cast<double>(best) * dir.y),
                   static_cast<float>(origin.z + static_cast<double>(best) * dir.z));
    const Vec& axis = *axes[hit.axis];
    if (hit.plus) {
        *normal = axis;
    } else {
        normal->set5(-axis.x, -axis.y, -axis.z, axis.w, axis.len);
    }
    *t = best;
    if (material == nullptr) return true;
    material->lookup(hit.u, hit.v, color, ambient, diffuse, specular);
    return true;
}
