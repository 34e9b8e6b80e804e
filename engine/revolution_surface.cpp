#include "engine/revolution_surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/bounding_cylinder.h"
#include "engine/shortcuts.h"

namespace {

// What intersectInfiniteCylinder about the local z axis gives for the heights of its two
// points, with the same roundings; for a ray with every component finite and non-zero, where
// the products with the axis's zeros add nothing. *lo and *hi are the lower and the upper
// height. Returns 1 with the heights, 0 for a miss (the line passes farther than radius), -1
// where only the full test can decide.
int uprightCylinderHeights(float radius, const Vec& o, const Vec& d, float* lo, float* hi) {
    const double dx = d.x, dy = d.y, dz = d.z;
    const double ox = o.x, oy = o.y, oz = o.z;
    const float across = static_cast<float>(std::sqrt(dy * dy + dx * dx));
    if (!(across > 0.0f)) return -1;
    const float m = static_cast<float>((ox * dy + -oy * dx) / across);
    if (!(std::fabs(m) <= radius)) return 0;
    const float rho = static_cast<float>(std::sqrt(ox * ox + oy * oy));
    const double sDiff = static_cast<double>(rho) * rho - static_cast<double>(m) * m;
    const double hDiff = static_cast<double>(radius) * radius - static_cast<double>(m) * m;
    const float s = static_cast<float>(std::sqrt(sDiff > 0.0 ? sDiff : 0.0));
    const float h = static_cast<float>(std::sqrt(hDiff > 0.0 ? hDiff : 0.0));
    const float t1 = static_cast<float>((static_cast<double>(s) - h) / across);
    const float t2 = static_cast<float>((static_cast<double>(s) + h) / across);
    const float z1 = static_cast<float>(oz + static_cast<double>(t1) * dz);
    const float z2 = static_cast<float>(oz + static_cast<double>(t2) * dz);
    *lo = z1 < z2 ? z1 : z2;
    *hi = z1 < z2 ? z2 : z1;
    return 1;
}

bool isIdentityRotation(const Matrix4& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m.at(r, c) != (r == c ? 1.0f : 0.0f)) return false;
        }
    }
    return true;
}

// The identity but for the translation in the first three entries of the last row.
bool isPlainTranslation(const Matrix4& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (r == 3 && c < 3) continue;
            if (m.at(r, c) != (r == c ? 1.0f : 0.0f)) return false;
        }
    }
    return true;
}

bool sameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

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
    shiftOnly = isIdentityRotation(toLocalRotation);
    backShiftOnly = shiftOnly && isIdentityRotation(fromLocalRotation) &&
                    isPlainTranslation(fromLocalTranslation);
    cull.kind = shiftOnly ? CullShape::uprightSurface : CullShape::none;
}

void RevolutionSurface::translate(float dx, float dy, float dz) {
    SceneObject::translate(dx, dy, dz);
    updateMatrix();
}

bool RevolutionSurface::toShiftedFrame(const Vec& origin, const Vec& dir, Vec* o, Vec* d) const {
    if (!shiftOnly || !plainVec(origin) || !plainVec(dir)) return false;
    // origin times the translation: x + w (-position.x), the zero products left out; then the
    // identity rotation, which leaves a non-zero component as it is.
    const double w = origin.w;
    o->set4(static_cast<float>(origin.x + w * toLocalTranslation.at(3, 0)),
            static_cast<float>(origin.y + w * toLocalTranslation.at(3, 1)),
            static_cast<float>(origin.z + w * toLocalTranslation.at(3, 2)), origin.w);
    d->set4(dir.x, dir.y, dir.z, dir.w);
    // A zero would keep a sign that the products decide.
    return plainVec(*o);
}

bool RevolutionSurface::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal,
                                  float* t, Color* color, float* ambient, float* diffuse,
                                  float* specular) {
    Vec o;
    Vec d;
    const bool shifted = shortcutsEnabled() && toShiftedFrame(origin, dir, &o, &d);
    if (!shifted) {
        o = toLocalRotation.transform(toLocalTranslation.transform(origin));
        d = toLocalRotation.transform(dir);
    }
    if (!intersectLocal(o, d, hitPoint, normal, t, color, ambient, diffuse, specular)) {
        return false;
    }
    if (shifted && backShiftOnly && plainVec(*hitPoint) && plainVec(*normal)) {
        // The way back as the products give it: the identity rotation leaves each non-zero
        // component as it is, and the translation adds w times the position.
        const double w = hitPoint->w;
        hitPoint->set4(static_cast<float>(hitPoint->x + w * fromLocalTranslation.at(3, 0)),
                       static_cast<float>(hitPoint->y + w * fromLocalTranslation.at(3, 1)),
                       static_cast<float>(hitPoint->z + w * fromLocalTranslation.at(3, 2)),
                       hitPoint->w);
        normal->set4(normal->x, normal->y, normal->z, normal->w);
        return true;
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
    float lo = 0.0f;
    float hi = 0.0f;
    const int quick = shortcutsEnabled() && plainVec(origin) && plainVec(dir)
                          ? uprightCylinderHeights(boundingRadius, origin, dir, &lo, &hi)
                          : -1;
    if (quick == 0) return false;
    if (quick < 0) {
        const Vec axisPoint(0.0f, 0.0f, 0.0f);
        const Vec axisDir(0.0f, 0.0f, 1.0f);
        Vec entry;
        Vec exit;
        if (!intersectInfiniteCylinder(axisPoint, axisDir, boundingRadius, origin, dir, &entry,
                                       &exit)) {
            return false;
        }
        lo = entry.z < exit.z ? entry.z : exit.z;
        hi = entry.z < exit.z ? exit.z : entry.z;
    }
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

namespace {

// The two radii around the crossing that a pass kept: the next pass, which searches the step
// between them, starts and most often ends on the same heights.
struct KeptRadii {
    float z[2];
    float r[2];
    int count = 0;

    bool find(float height, float* radius) const {
        for (int i = 0; i < count; ++i) {
            if (sameBits(z[i], height)) {
                *radius = r[i];
                return true;
            }
        }
        return false;
    }
};

}  // namespace

bool RevolutionSurface::cannotCross(float lo, float last, float dLow, float dHigh) {
    double rLow;
    double rHigh;
    if (!radiusBounds(lo, last, &rLow, &rHigh)) return false;
    // Every r(z)^2 of the pass lies in squareLow .. squareHigh. A sign change needs one
    // sample with r^2 above d^2 and one below; when all d^2 lie on one side, there is none.
    const double big = std::max(std::fabs(rLow), std::fabs(rHigh));
    const double small =
        rLow <= 0.0 && rHigh >= 0.0 ? 0.0 : std::min(std::fabs(rLow), std::fabs(rHigh));
    const double squareHigh = big * big * (1.0 + 1e-6);
    const double squareLow = small * small * (1.0 - 1e-6);
    return dLow >= squareHigh || dHigh <= squareLow;
}

bool RevolutionSurface::findRoot(float lo, float hi, float* z) {
    if (shortcutsEnabled() && searchSteps >= 1 && searchSteps <= kQuickSteps) {
        return findRootQuickly(lo, hi, z);
    }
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

bool RevolutionSurface::findRootQuickly(float lo, float hi, float* z) {
    // The search as findRoot runs it, with the same samples, squares and choices, but:
    // - a first pass in which the profile's bounds leave no sign change possible is not run;
    // - a profile that bounds itself reuses the two radii a pass kept for the next one;
    // - a pass asks a profile that bounds itself for radii only as far as its choice needs
    //   them: the distance along the ray grows with the height on a rising ray and falls on a
    //   falling one, so the crossing nearest ahead is the lowest of a rising ray and the
    //   highest of a falling one.
    struct Sample {
        float z;
        float r;
        float square;    // r^2
        float distance;  // the ray's squared axis distance
        bool known;
    };
    Sample sample[kQuickSteps + 1];
    const int steps = searchSteps;
    bool firstPass = true;
    bool reuse = false;
    KeptRadii kept;
    for (;;) {
        if (lo < 0.0f || hi < lo) return false;
        const float step = static_cast<float>((static_cast<double>(hi) - lo) / steps);

        // The heights and squared axis distances of the pass's samples.
        float zs = lo;
        float dLow = 0.0f, dHigh = 0.0f;
        for (int k = 0; k <= steps; ++k) {
            if (k > 0) zs = static_cast<float>(static_cast<double>(zs) + step);
            Sample& s = sample[k];
            s.z = zs;
            s.distance = static_cast<float>((static_cast<double>(quadA) * zs + quadB) * zs + quadC);
            s.known = false;
            dLow = k == 0 || s.distance < dLow ? s.distance : dLow;
            dHigh = k == 0 || s.distance > dHigh ? s.distance : dHigh;
        }
        if (firstPass) {
            firstPass = false;
            if (cannotCross(lo, zs, dLow, dHigh)) return false;
            double rLow;
            double rHigh;
            reuse = radiusBounds(lo, zs, &rLow, &rHigh);
        }
        auto known = [&](int k) -> const Sample& {
            Sample& s = sample[k];
            if (!s.known) {
                if (!(reuse && kept.find(s.z, &s.r))) s.r = radius(s.z);
                s.square = static_cast<float>(static_cast<double>(s.r) * s.r);
                s.known = true;
            }
            return s;
        };
        // A sign change between samples k - 1 and k, strict on both sides.
        auto crosses = [&](int k) {
            const Sample& a = known(k - 1);
            const Sample& b = known(k);
            return (a.square > a.distance && b.square < b.distance) ||
                   (a.square < a.distance && b.square > b.distance);
        };
        // A profile that cannot bound itself may count or record its calls: it is asked for
        // every radius of the pass, in order, as findRoot asks.
        if (!reuse) {
            for (int k = 0; k <= steps; ++k) known(k);
        }
        auto distanceAlong = [&](int k) {
            return static_cast<float>((static_cast<double>(sample[k].z) - rayOriginZ) / rayDirZ);
        };

        // The crossing nearest ahead (smallest positive t, below 1e9); among equal t the
        // first in the order of heights.
        int chosen = -1;
        float best = 1e9f;
        if (rayDirZ > 0.0f) {
            for (int k = 1; k <= steps; ++k) {
                if (!crosses(k)) continue;
                const float tc = distanceAlong(k);
                if (tc > 0.0f) {
                    if (tc < best) chosen = k;
                    break;  // every later crossing lies farther
                }
            }
        } else if (rayDirZ < 0.0f) {
            for (int k = steps; k >= 1; --k) {
                if (chosen >= 0 && !(distanceAlong(k) == best)) break;  // lower ones lie farther
                if (!crosses(k)) continue;
                const float tc = distanceAlong(k);
                if (!(tc > 0.0f)) continue;
                if (chosen < 0 ? tc < best : tc == best) {
                    chosen = k;
                    best = tc;
                } else {
                    break;
                }
            }
        } else {
            for (int k = 1; k <= steps; ++k) {
                if (!crosses(k)) continue;
                const float tc = distanceAlong(k);
                if (tc > 0.0f && tc < best) {
                    chosen = k;
                    best = tc;
                }
            }
        }
        if (chosen < 0) return false;

        const Sample& c = sample[chosen];
        const float diff =
            static_cast<float>(std::fabs(static_cast<double>(c.square) - c.distance));
        if (diff < epsilon) {
            *z = c.z;
            return true;
        }
        hi = c.z;
        lo = static_cast<float>(static_cast<double>(c.z) - step);
        const Sample& before = sample[chosen - 1];
        kept.z[0] = before.z;
        kept.r[0] = before.r;
        kept.z[1] = c.z;
        kept.r[1] = c.r;
        kept.count = 2;
    }
}
