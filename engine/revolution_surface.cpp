#include "engine/revolution_surface.h"

#include <cmath>

#include "engine/bounding_cylinder.h"
#include "engine/shortcuts.h"

namespace {

Matrix4 transposed(const Matrix4& a) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.at(i, j) = a.at(j, i);
    }
    return r;
}

}  // namespace

RevolutionSurface::RevolutionSurface(const Vec& position, const Vec& axisX, const Vec& axisY,
                                     const Vec& axisZ, ColorMaterial* material)
    : SceneObject(position, axisX, axisY, axisZ), material(material) {
    RevolutionSurface::updateMatrix();
}

void RevolutionSurface::updateMatrix() {
    toLocalTranslation = Matrix4::identity();
    toLocalTranslation.at(3, 0) = -position.x;
    toLocalTranslation.at(3, 1) = -position.y;
    toLocalTranslation.at(3, 2) = -position.z;
    fromLocalTranslation = Matrix4::identity();
    fromLocalTranslation.at(3, 0) = position.x;
    fromLocalTranslation.at(3, 1) = position.y;
    fromLocalTranslation.at(3, 2) = position.z;

    const float ax = axisZ.x;
    const float ay = axisZ.y;
    const float az = axisZ.z;

    // Turn about y so that the axis has no x left.
    Matrix4 ry = Matrix4::identity();
    Matrix4 ryInverse;
    if (az != 0.0f) {
        const float q = static_cast<float>(static_cast<double>(ax) / az);
        const float cs = static_cast<float>(1.0 / std::sqrt(static_cast<double>(q) * q + 1.0));
        const float sn = static_cast<float>(static_cast<double>(q) * cs);
        ry.at(0, 0) = cs;
        ry.at(0, 2) = sn;
        ry.at(2, 0) = -sn;
        ry.at(2, 2) = cs;
        ryInverse = transposed(ry);
    } else {
        // A level axis: swap x and z; this matrix is its own inverse.
        const float s = ax < 0.0f ? -1.0f : 1.0f;
        ry.at(0, 0) = 0.0f;
        ry.at(0, 2) = s;
        ry.at(2, 0) = s;
        ry.at(2, 2) = 0.0f;
        ryInverse = ry;
    }

    // Then about x so that it has no y left. A unit axis keeps 1 - ay^2 >= 0; rounding past
    // that counts as zero.
    const double rest = 1.0 - static_cast<double>(ay) * ay;
    const float dd = static_cast<float>(std::sqrt(rest > 0.0 ? rest : 0.0));
    Matrix4 rx = Matrix4::identity();
    rx.at(1, 1) = dd;
    rx.at(1, 2) = ay;
    rx.at(2, 1) = -ay;
    rx.at(2, 2) = dd;
    const Matrix4 rxInverse = transposed(rx);

    // Ry acts first on the way in, RxInverse first on the way out.
    toLocalRotation = rx.multiply(ry);
    fromLocalRotation = ryInverse.multiply(rxInverse);
}

void RevolutionSurface::translate(float dx, float dy, float dz) {
    SceneObject::translate(dx, dy, dz);
    updateMatrix();
}

bool RevolutionSurface::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal,
                                  float* t, Color* color, float* ambient, float* diffuse,
                                  float* specular) {
    // With the axis upright the surface lies in a box about the point the matrices were
    // built on; a ray that clearly passes by that box misses, seen without the matrices.
    if (shortcutsEnabled() && axisZ.x == 0.0f && axisZ.y == 0.0f && axisZ.z == 1.0f) {
        const double cx = -static_cast<double>(toLocalTranslation.at(3, 0));
        const double cy = -static_cast<double>(toLocalTranslation.at(3, 1));
        const double cz = -static_cast<double>(toLocalTranslation.at(3, 2));
        const double r = boundingRadius;
        const double low[3] = {cx - r, cy - r, cz + zMin};
        const double high[3] = {cx + r, cy + r, cz + zMax};
        if (rayClearlyMissesBox(origin, dir, low, high)) return false;
    }
    const Vec o = toLocalRotation.transform(toLocalTranslation.transform(origin));
    const Vec d = toLocalRotation.transform(dir);
    if (!intersectLocal(o, d, hitPoint, normal, t, color, ambient, diffuse, specular)) {
        return false;
    }
    *hitPoint = fromLocalTranslation.transform(fromLocalRotation.transform(*hitPoint));
    *normal = fromLocalRotation.transform(*normal);
    return true;
}

bool RevolutionSurface::intersectLocal(const Vec& origin, const Vec& dir, Vec* hitPoint,
                                       Vec* normal, float* t, Color* color, float* ambient,
                                       float* diffuse, float* specular) {
    // Cut the ray down to the heights at which it lies inside the bounding cylinder. For a
    // ray running away from the axis these are the reflected points, kept as they come.
    const Vec axisPoint(0.0f, 0.0f, 0.0f);
    const Vec axisDir(0.0f, 0.0f, 1.0f);
    Vec entry;
    Vec exit;
    if (!intersectInfiniteCylinder(axisPoint, axisDir, boundingRadius, origin, dir, &entry,
                                   &exit)) {
        return false;
    }
    float lo = entry.z < exit.z ? entry.z : exit.z;
    float hi = entry.z < exit.z ? exit.z : entry.z;
    if (lo > zMax || hi < zMin) return false;
    if (lo < zMin) lo = zMin;
    if (hi > zMax) hi = zMax;

    rayOriginZ = origin.z;
    rayDirZ = dir.z;
    if (dir.z == 0.0f) return false;  // a level ray never hits

    // Search only ahead of the origin.
    if (origin.z > zMax) {
        if (dir.z > 0.0f) return false;
    } else if (origin.z < zMin) {
        if (dir.z < 0.0f) return false;
    } else if (dir.z > 0.0f) {
        lo = origin.z;
    } else {
        hi = origin.z;
    }

    // The ray's squared distance from the axis as a quadratic in z.
    const float a = static_cast<float>(static_cast<double>(dir.x) / dir.z);
    const float b = static_cast<float>(static_cast<double>(dir.y) / dir.z);
    const float x0 = static_cast<float>(origin.x - static_cast<double>(a) * origin.z);
    const float y0 = static_cast<float>(origin.y - static_cast<double>(b) * origin.z);
    quadA = static_cast<float>(static_cast<double>(a) * a + static_cast<double>(b) * b);
    quadB = static_cast<float>(2.0 * (static_cast<double>(a) * x0 + static_cast<double>(b) * y0));
    quadC = static_cast<float>(static_cast<double>(x0) * x0 + static_cast<double>(y0) * y0);

    float z;
    if (!findRoot(lo, hi, &z)) return false;

    const float tHit = static_cast<float>((static_cast<double>(z) - origin.z) / dir.z);
    hitPoint->set3(static_cast<float>(origin.x + static_cast<double>(dir.x) * tHit),
                   static_cast<float>(origin.y + static_cast<double>(dir.y) * tHit), z);

    // Outward radial direction tilted by the slope. On the axis there is no radial direction
    // (a cone's tip): the axis itself is the normal there.
    Vec radial;
    radial.set3(hitPoint->x, hitPoint->y, 0.0f);
    const float radialLength = radial.length();
    if (radialLength > 0.0f && std::isfinite(radialLength)) {
        radial.normalize();
        normal->set3(radial.x, radial.y, -slope(z));
        normal->normalize();
    } else {
        normal->set5(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    }

    *t = tHit;
    if (material != nullptr) material->lookup(0.0f, 0.0f, color, ambient, diffuse, specular);
    return true;
}

bool RevolutionSurface::findRoot(float lo, float hi, float* z) {
    // Each pass ends with no sign change (no hit), a close enough sample, or a narrower
    // bracket; the bracket shrinks until its samples coincide, so the search always ends.
    for (;;) {
        if (lo < 0.0f || hi < lo || searchSteps < 1) return false;

        const float step = static_cast<float>((static_cast<double>(hi) - lo) / searchSteps);
        float best = 1e9f;
        bool found = false;
        float candidate = 0.0f;
        float diff = 0.0f;

        float zs = lo;
        float r = radius(zs);
        float rPrev = static_cast<float>(static_cast<double>(r) * r);
        float dPrev = static_cast<float>((static_cast<double>(quadA) * zs + quadB) * zs + quadC);
        for (int i = 0; i < searchSteps; ++i) {
            zs = static_cast<float>(static_cast<double>(zs) + step);
            r = radius(zs);
            const float rCur = static_cast<float>(static_cast<double>(r) * r);
            const float dCur =
                static_cast<float>((static_cast<double>(quadA) * zs + quadB) * zs + quadC);
            // Strict on both sides: a sample where the squares agree counts on neither.
            if ((rPrev > dPrev && rCur < dCur) || (rPrev < dPrev && rCur > dCur)) {
                // Keep the crossing nearest ahead of the origin; among equal t the first.
                const float tc =
                    static_cast<float>((static_cast<double>(zs) - rayOriginZ) / rayDirZ);
                if (tc > 0.0f && tc < best) {
                    best = tc;
                    candidate = zs;
                    diff = static_cast<float>(std::fabs(static_cast<double>(rCur) - dCur));
                    found = true;
                }
            }
            rPrev = rCur;
            dPrev = dCur;
        }
        if (!found) return false;

        // The answer is the sample just past the crossing, the upper end of its bracket.
        if (diff < epsilon) {
            *z = candidate;
            return true;
        }
        // Narrow the bracket to the step that holds the crossing.
        hi = candidate;
        lo = static_cast<float>(static_cast<double>(candidate) - step);
    }
}
