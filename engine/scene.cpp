#include "engine/scene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/fast_math.h"
#include "engine/ray_cull.h"
#include "engine/revolution_surface.h"
#include "engine/shortcuts.h"

namespace {

// Truncation toward zero made defined for every double: NaN gives 0, the rest saturates.
int truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

unsigned char byteOf(const Color& c, int k) {
    return k == 0 ? c.blue : (k == 1 ? c.green : c.red);
}

void setByte(Color* c, int k, unsigned char v) {
    if (k == 0)
        c->blue = v;
    else if (k == 1)
        c->green = v;
    else
        c->red = v;
}

float intensityOf(const Light& l, int k) {
    return k == 0 ? l.getBlue() : (k == 1 ? l.getGreen() : l.getRed());
}

// p + 0.1 d, the start of a secondary ray.
Vec offsetPoint(const Vec& p, const Vec& d) {
    Vec o;
    o.set3(static_cast<float>(p.x + 0.1 * d.x), static_cast<float>(p.y + 0.1 * d.y),
           static_cast<float>(p.z + 0.1 * d.z));
    return o;
}

// v + 2 (projection of v onto n - v): v reflected about n.
Vec reflect(const Vec& v, const Vec& n) {
    return v.add(v.project(n).sub(v).scale(2.0f));
}

// 1 / d per axis, with a zero component turned into a huge step of the same sign so that the
// slab arithmetic below stays finite.
void inverseDirection(const Vec& d, float inv[3]) {
    const float c[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; ++a) {
        inv[a] = std::fabs(c[a]) > 1e-20f ? 1.0f / c[a] : std::copysign(1e30f, c[a]);
    }
}

// The highlight of one light added to the three sums: trunc(i_k s p + A_k) with p = spec^16
// by the library's power function. Four squarings give p within 2e-15 of it; where that could
// move a sum past a whole number, the library's p is taken for all three.
void highlight(const Light& light, float spec, float s, int acc[3]) {
    if (shortcutsEnabled()) {
        double q = static_cast<double>(spec) * spec;
        q *= q;
        q *= q;
        q *= q;
        int sums[3];
        bool sure = true;
        for (int k = 0; k < 3 && sure; ++k) {
            const double term = static_cast<double>(intensityOf(light, k)) * s * q;
            const double v = term + acc[k];
            const double delta =
                1e-14 * (std::fabs(term) + std::fabs(static_cast<double>(acc[k])) + 1.0);
            sums[k] = truncToInt(v);
            sure = truncToInt(v - delta) == sums[k] && truncToInt(v + delta) == sums[k];
        }
        if (sure) {
            for (int k = 0; k < 3; ++k) acc[k] = sums[k];
            return;
        }
    }
    const double p = libraryPow(static_cast<double>(spec), 16.0);
    for (int k = 0; k < 3; ++k) {
        acc[k] = truncToInt(static_cast<double>(intensityOf(light, k)) * s * p + acc[k]);
    }
}

// Bit i set for each flag within[i] (0 or 1) of the first n; within holds zeros from n up to
// the next multiple of 8. Eight flags of a byte each make one word, and a product gathers
// their low bits into its top byte.
std::uint64_t packedFlags(const unsigned char* within, int n) {
    std::uint64_t bits = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (int i = 0; i < n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, within + i, sizeof word);
        bits |= ((word * 0x0102040810204080ull) >> 56) << i;
    }
#else
    for (int i = 0; i < n; ++i) bits |= static_cast<std::uint64_t>(within[i]) << i;
#endif
    return bits;
}

}  // namespace

// The passes over all objects' shapes are written to be done several at a time; where the
// processor offers wider vectors they are used (the same arithmetic, lane by lane).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QUARNEL_WIDE_PASS __attribute__((target_clones("avx2", "default")))
#else
#define QUARNEL_WIDE_PASS
#endif

void Scene::beginFrame() {
    frame.active = false;
    frame.viewActive = false;
    const int n = static_cast<int>(objects.size());
    if (n > kMaxFramed || !shortcutsEnabled()) return;  // every object is tested
    for (int& o : lastOccluder) o = -1;
    frame.always = 0;
    frame.complete = 0;
    frame.cylinders = 0;
    frame.boxes = 0;
    frame.surfaces = 0;
    frame.surfaceObjects = 0;
    for (int i = 0; i < n; ++i) {
        const SceneObject* o = objects[i];
        const CullShape& shape = o->cull;
        if (o->completeHits) frame.complete |= std::uint64_t{1} << i;
        const float p[3] = {o->position.x, o->position.y, o->position.z};
        bool usable = shape.kind == CullShape::box || shape.kind == CullShape::uprightCylinder;
        for (int a = 0; a < 3; ++a) {
            usable = usable && std::isfinite(p[a]) && std::isfinite(shape.low[a]) &&
                     std::isfinite(shape.high[a]);
        }
        usable = usable && std::isfinite(shape.radius) && std::isfinite(shape.height);
        if (shape.kind == CullShape::uprightSurface) {
            // Its own first test: the line within its bounding radius, and the heights of the
            // bounding cylinder's two points within its range.
            const RevolutionSurface& surface = static_cast<const RevolutionSurface&>(*o);
            const int k = frame.surfaces;
            frame.surfaceX[k] = p[0];
            frame.surfaceY[k] = p[1];
            frame.surfaceZ[k] = p[2];
            frame.surfaceRadius[k] = surface.boundingRadius;
            frame.surfaceLow[k] = surface.zMin;
            frame.surfaceHigh[k] = surface.zMax;
            if (std::isfinite(p[0] + p[1] + p[2] + surface.boundingRadius + surface.zMin +
                              surface.zMax)) {
                frame.surfaceIndex[k] = static_cast<unsigned char>(i);
                frame.surfaceObjects |= std::uint64_t{1} << i;
                ++frame.surfaces;
                continue;
            }
        }
        if (!usable) {
            frame.always |= std::uint64_t{1} << i;
        } else if (shape.kind == CullShape::uprightCylinder) {
            const int k = frame.cylinders++;
            frame.cylinderIndex[k] = static_cast<unsigned char>(i);
            frame.footX[k] = p[0];
            frame.footY[k] = p[1];
            frame.footZ[k] = p[2];
            frame.radius[k] = shape.radius;
            frame.height[k] = shape.height;
        } else {
            const int k = frame.boxes++;
            frame.boxIndex[k] = static_cast<unsigned char>(i);
            for (int a = 0; a < 3; ++a) {
                frame.low[a][k] = p[a] + shape.low[a];
                frame.high[a][k] = p[a] + shape.high[a];
            }
        }
    }
    frame.count = n;
    frame.active = true;
    seeFromLights();
}

bool Scene::shapeBox(int i, double distance, double low[3], double high[3]) const {
    for (int k = 0; k < frame.cylinders; ++k) {
        if (frame.cylinderIndex[k] != i) continue;
        const double r = frame.radius[k], h = frame.height[k];
        const double m = 1e-3 * (1.0 + distance + r + std::fabs(h));
        low[0] = frame.footX[k] - r - m;
        low[1] = frame.footY[k] - r - m;
        low[2] = frame.footZ[k] + std::min(0.0, h) - m;
        high[0] = frame.footX[k] + r + m;
        high[1] = frame.footY[k] + r + m;
        high[2] = frame.footZ[k] + std::max(0.0, h) + m;
        return true;
    }
    for (int k = 0; k < frame.boxes; ++k) {
        if (frame.boxIndex[k] != i) continue;
        double reach = 1.0 + distance;
        for (int a = 0; a < 3; ++a) reach += 3.0 * (frame.high[a][k] - frame.low[a][k]);
        const double m = 2.0 * boxCullMargin * reach;
        for (int a = 0; a < 3; ++a) {
            low[a] = frame.low[a][k] - m;
            high[a] = frame.high[a][k] + m;
        }
        return true;
    }
    return false;
}

void Scene::seeFromLights() {
    // The line of a shadow ray passes through its light (to its rounding): it meets an object
    // wholly below the light only in a direction that points down from the light, and only
    // one that meets the object's box. A shadow ray that meets nothing so has no candidate.
    frame.litLights = 0;
    const int n = frame.count;
    const int lit = static_cast<int>(std::min<std::size_t>(lights.size(), kRememberedLights));
    for (int l = 0; l < lit; ++l) {
        const Vec p = lights[l]->getPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        std::uint64_t always = frame.always;
        for (int i = 0; i < n; ++i) {
            if (((frame.always | frame.surfaceObjects) >> i) & 1) continue;
            double low[3], high[3];
            const SceneObject* o = objects[i];
            const double distance = std::fabs(o->position.x - p.x) +
                                    std::fabs(o->position.y - p.y) + std::fabs(o->position.z - p.z);
            if (!shapeBox(i, distance + 64.0, low, high) ||
                !(high[2] < p.z - 1e-3 * (1.0 + distance))) {
                always |= std::uint64_t{1} << i;
                continue;
            }
            double gx0 = 1e300, gx1 = -1e300, gy0 = 1e300, gy1 = -1e300;
            for (int k = 0; k < 8; ++k) {
                const double cx = (k & 1) ? high[0] : low[0];
                const double cy = (k & 2) ? high[1] : low[1];
                const double cz = (k & 4) ? high[2] : low[2];
                const double gx = (cx - p.x) / (p.z - cz);
                const double gy = (cy - p.y) / (p.z - cz);
                gx0 = std::min(gx0, gx);
                gx1 = std::max(gx1, gx);
                gy0 = std::min(gy0, gy);
                gy1 = std::max(gy1, gy);
            }
            const double mx = 1e-5 * (1.0 + std::fabs(gx0) + std::fabs(gx1));
            const double my = 1e-5 * (1.0 + std::fabs(gy0) + std::fabs(gy1));
            frame.litLeft[l][i] = static_cast<float>(gx0 - mx);
            frame.litRight[l][i] = static_cast<float>(gx1 + mx);
            frame.litBottom[l][i] = static_cast<float>(gy0 - my);
            frame.litTop[l][i] = static_cast<float>(gy1 + my);
        }
        frame.litAlways[l] = always;
        frame.litLights = l + 1;
    }
}

QUARNEL_WIDE_PASS std::uint64_t Scene::shadowCandidates(const Vec& origin, const Vec& dir,
                                                        std::size_t light) const {
    // Far from level, from near enough that the boxes' margins cover its rounding, and within
    // the first few lights; otherwise the ray's own pass decides.
    if (light >= static_cast<std::size_t>(frame.litLights) || !finiteRay(origin, dir) ||
        !(std::fabs(dir.z) > 1e-3f * (std::fabs(dir.x) + std::fabs(dir.y)))) {
        return candidatesFor(origin, dir);
    }
    const Vec p = lights[light]->getPosition();
    if (!(std::fabs(origin.x - p.x) + std::fabs(origin.y - p.y) + std::fabs(origin.z - p.z) <
          500.0f)) {
        return candidatesFor(origin, dir);
    }
    const float gx = -dir.x / dir.z;
    const float gy = -dir.y / dir.z;
    std::uint64_t candidates = frame.litAlways[light] | surfaceCandidates(origin, dir);
    const int n = frame.count;
    const float* left = frame.litLeft[light];
    const float* right = frame.litRight[light];
    const float* bottom = frame.litBottom[light];
    const float* top = frame.litTop[light];
    unsigned char within[kMaxFramed] = {};
    for (int i = 0; i < n; ++i) {
        within[i] = static_cast<unsigned char>((left[i] <= gx) & (gx <= right[i]) &
                                               (bottom[i] <= gy) & (gy <= top[i]));
    }
    return candidates | packedFlags(within, n);
}

void Scene::endFrame() {
    frame.active = false;
    frame.viewActive = false;
}

bool Scene::framed() const {
    return frame.active && frame.count == static_cast<int>(objects.size()) && shortcutsEnabled();
}

QUARNEL_WIDE_PASS std::uint64_t Scene::surfacePass(const Vec& origin, const Vec& dir) const {
    std::uint64_t candidates = 0;
    const int n = frame.surfaces;
    if (n == 0) return 0;
    const double c2d = static_cast<double>(dir.x) * dir.x + static_cast<double>(dir.y) * dir.y;
    if (!(c2d > 1e-12) || !finiteRay(origin, dir)) {
        for (int k = 0; k < n; ++k) candidates |= std::uint64_t{1} << frame.surfaceIndex[k];
        return candidates;
    }
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = dir.x, dy = dir.y, dz = dir.z;
    const float c2 = static_cast<float>(c2d);
    const float c = static_cast<float>(std::sqrt(c2d));
    const float invC2 = 1.0f / c2;
    const float cm = static_cast<float>(cylinderCullMargin);
    unsigned char meets[kMaxFramed];
    // The line beyond the bounding radius, or the heights of the two points where the line
    // crosses it (or of their reflections ahead, for a ray running away from the axis: as far
    // along as the distance to the point nearest the axis) outside the range.
    for (int k = 0; k < n; ++k) {
        const float X = ox - frame.surfaceX[k], Y = oy - frame.surfaceY[k];
        const float Z = oz - frame.surfaceZ[k];
        const float r = frame.surfaceRadius[k];
        const float size = 1.0f + std::fabs(X) + std::fabs(Y) + std::fabs(Z) + r;
        const float reach = r * 1.000001f + cm * size;
        const float cross = X * dy - Y * dx;
        const float along = std::fabs(X * dx + Y * dy);
        const float slack = 1e-3f * (1.0f + std::fabs(X) + std::fabs(Y));
        const float tA = (along - (reach + slack) * c) * invC2;
        const float tB = (along + (reach + slack) * c) * invC2;
        const float zA = Z + dz * tA, zB = Z + dz * tB;
        const float zLow = zA < zB ? zA : zB, zHigh = zA < zB ? zB : zA;
        const float mz =
            cm * (1.0f + std::fabs(Z) + std::fabs(dz) * (std::fabs(tA) + std::fabs(tB)));
        const int misses = (cross * cross > reach * reach * c2) |
                           (zLow - mz > frame.surfaceHigh[k]) | (zHigh + mz < frame.surfaceLow[k]);
        meets[k] = static_cast<unsigned char>(misses ^ 1);
    }
    for (int k = 0; k < n; ++k) {
        candidates |= static_cast<std::uint64_t>(meets[k]) << frame.surfaceIndex[k];
    }
    return candidates;
}

QUARNEL_WIDE_PASS std::uint64_t Scene::candidatesFor(const Vec& origin, const Vec& dir) const {
    if (!framed()) return 0;  // unused: every object is tested
    if (!finiteRay(origin, dir))
        return frame.count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << frame.count) - 1;
    std::uint64_t candidates = frame.always | surfaceCandidates(origin, dir);
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = dir.x, dy = dir.y, dz = dir.z;
    const float cm = static_cast<float>(cylinderCullMargin);
    unsigned char meets[kMaxFramed];

    // Upright cylinders, in one pass without branches that the compiler can do several at a
    // time: what clearlyOutsideCylinder decides. A ray without horizontal speed, or with too
    // little for float arithmetic, is left to the objects' own tests.
    const double c2d = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (c2d > 1e-12) {
        const float c2 = static_cast<float>(c2d);
        const float c = static_cast<float>(std::sqrt(c2d));
        const float invC2 = 1.0f / c2;
        const int m = frame.cylinders;
        for (int k = 0; k < m; ++k) {
            const float X = ox - frame.footX[k], Y = oy - frame.footY[k], Z = oz - frame.footZ[k];
            const float r = frame.radius[k];
            const float reach = r + cm * (1.0f + std::fabs(X) + std::fabs(Y) + r);
            const float cross = X * dy - Y * dx;
            const float along = X * dx + Y * dy;
            const float tA = (-along - reach * c) * invC2;
            const float tB = (-along + reach * c) * invC2;
            const float zA = Z + dz * tA, zB = Z + dz * tB;
            const float zLow = zA < zB ? zA : zB, zHigh = zA < zB ? zB : zA;
            const float mz =
                cm * (1.0f + std::fabs(Z) + std::fabs(dz) * (std::fabs(tA) + std::fabs(tB)));
            const int misses = (cross * cross > reach * reach * c2) | (along > reach * c) |
                               (zLow - mz > frame.height[k]) | (zHigh + mz < 0.0f);
            meets[k] = static_cast<unsigned char>(misses ^ 1);
        }
        for (int k = 0; k < m; ++k) {
            candidates |= static_cast<std::uint64_t>(meets[k]) << frame.cylinderIndex[k];
        }
    } else {
        for (int k = 0; k < frame.cylinders; ++k) {
            candidates |= std::uint64_t{1} << frame.cylinderIndex[k];
        }
    }

    // Boxes: the slabs widened by a margin relative to the box's size and distance.
    float inv[3];
    inverseDirection(dir, inv);
    const float ix = inv[0], iy = inv[1], iz = inv[2];
    const float bm = static_cast<float>(boxCullMargin);
    const int b = frame.boxes;
    for (int k = 0; k < b; ++k) {
        const float lx = frame.low[0][k] - ox, hx = frame.high[0][k] - ox;
        const float ly = frame.low[1][k] - oy, hy = frame.high[1][k] - oy;
        const float lz = frame.low[2][k] - oz, hz = frame.high[2][k] - oz;
        const float fx = std::fabs(lx) > std::fabs(hx) ? std::fabs(lx) : std::fabs(hx);
        const float fy = std::fabs(ly) > std::fabs(hy) ? std::fabs(ly) : std::fabs(hy);
        const float fz = std::fabs(lz) > std::fabs(hz) ? std::fabs(lz) : std::fabs(hz);
        const float m = bm * (1.0f + (hx - lx) + (hy - ly) + (hz - lz) + fx + fy + fz);
        const float ax = (lx - m) * ix, bx = (hx + m) * ix;
        const float ay = (ly - m) * iy, by = (hy + m) * iy;
        const float az = (lz - m) * iz, bz = (hz + m) * iz;
        const float nx = ax < bx ? ax : bx, gx = ax < bx ? bx : ax;
        const float ny = ay < by ? ay : by, gy = ay < by ? by : ay;
        const float nz = az < bz ? az : bz, gz = az < bz ? bz : az;
        float near = nx > ny ? nx : ny;
        near = near > nz ? near : nz;
        near = near > 0.0f ? near : 0.0f;  // hits count only ahead of the origin
        float far = gx < gy ? gx : gy;
        far = far < gz ? far : gz;
        meets[k] = static_cast<unsigned char>(near <= far);
    }
    for (int k = 0; k < b; ++k) {
        candidates |= static_cast<std::uint64_t>(meets[k]) << frame.boxIndex[k];
    }
    return candidates;
}

namespace {

// The pixel coordinates (x, y) at which corner + x stepU + y stepV points at q from eye, and
// the scale a of that direction; false when the point does not lie in front of the eye.
struct PixelMap {
    double e[3];
    double inverse[3][3];  // rows: a, x a, y a as linear forms of q - eye
    bool usable = false;

    PixelMap(const Vec& eye, const Vec& corner, const Vec& stepU, const Vec& stepV) {
        e[0] = eye.x;
        e[1] = eye.y;
        e[2] = eye.z;
        const double m[3][3] = {{corner.x, stepU.x, stepV.x},
                                {corner.y, stepU.y, stepV.y},
                                {corner.z, stepU.z, stepV.z}};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        if (!(std::fabs(det) > 1e-30) || !std::isfinite(det)) return;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Cofactor of (c, r), over the determinant: the inverse's entry (r, c).
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3;
                const int c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        }
        usable = true;
    }

    bool project(double qx, double qy, double qz, double* x, double* y) const {
        const double d[3] = {qx - e[0], qy - e[1], qz - e[2]};
        double s[3];
        for (int r = 0; r < 3; ++r) {
            s[r] = inverse[r][0] * d[0] + inverse[r][1] * d[1] + inverse[r][2] * d[2];
        }
        const double reach = std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]);
        if (!(s[0] > 1e-6 * (1.0 + reach))) return false;
        *x = s[1] / s[0];
        *y = s[2] / s[0];
        return std::isfinite(*x) && std::isfinite(*y);
    }
};

// A pixel range around [low, high], two pixels wider on each side, kept within ints.
void pixelRange(double low, double high, int size, int* first, int* last) {
    const double lo = std::floor(low) - 2.0;
    const double hi = std::ceil(high) + 2.0;
    *first = lo < -1.0 ? -1 : (lo > size ? size : static_cast<int>(lo));
    *last = hi < -1.0 ? -1 : (hi > size ? size : static_cast<int>(hi));
}

}  // namespace

void Scene::beginView(const Vec& eye, const Vec& corner, const Vec& stepU, const Vec& stepV,
                      int width, int height) {
    frame.viewActive = false;
    frame.column = -1;
    if (!framed() || !finiteRay(eye, corner) || !finiteRay(stepU, stepV)) return;
    const PixelMap map(eye, corner, stepU, stepV);
    if (!map.usable) return;
    frame.viewAlways = frame.always;
    const double ex = eye.x, ey = eye.y, ez = eye.z;

    // Each shape as a world box, widened far beyond the rounding of the test it stands for,
    // with the eye outside it. A cylinder's test passes over the stretch of the ray within its
    // wall, also behind the origin; from an eye outside the wall that stretch lies ahead.
    auto place = [&](int i, const double lo[3], const double hi[3], bool eyeOutside) {
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            const double e = a == 0 ? ex : (a == 1 ? ey : ez);
            inside = inside && e >= lo[a] && e <= hi[a];
        }
        double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
        bool projected = eyeOutside && !inside;
        for (int k = 0; k < 8 && projected; ++k) {
            double x = 0.0, y = 0.0;
            projected = map.project((k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1],
                                    (k & 4) ? hi[2] : lo[2], &x, &y);
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
        if (!projected) {
            frame.viewAlways |= std::uint64_t{1} << i;
            return;
        }
        pixelRange(xMin, xMax, width, &frame.left[i], &frame.right[i]);
        pixelRange(yMin, yMax, height, &frame.bottom[i], &frame.top[i]);
    };
    for (int k = 0; k < frame.cylinders; ++k) {
        const int i = frame.cylinderIndex[k];
        const double fx = frame.footX[k], fy = frame.footY[k], fz = frame.footZ[k];
        const double r = frame.radius[k], h = frame.height[k];
        const double distance = std::fabs(ex - fx) + std::fabs(ey - fy) + std::fabs(ez - fz);
        const double m = 1e-3 * (1.0 + distance + r + std::fabs(h));
        const double lo[3] = {fx - r - m, fy - r - m, fz + std::min(0.0, h) - m};
        const double hi[3] = {fx + r + m, fy + r + m, fz + std::max(0.0, h) + m};
        const double across = (ex - fx) * (ex - fx) + (ey - fy) * (ey - fy);
        place(i, lo, hi, across > (r + 2.0 * m) * (r + 2.0 * m));
    }
    for (int k = 0; k < frame.boxes; ++k) {
        const int i = frame.boxIndex[k];
        double lo[3], hi[3], reach = 1.0;
        for (int a = 0; a < 3; ++a) {
            lo[a] = frame.low[a][k];
            hi[a] = frame.high[a][k];
            const double e = a == 0 ? ex : (a == 1 ? ey : ez);
            reach += (hi[a] - lo[a]) + std::max(std::fabs(e - lo[a]), std::fabs(e - hi[a]));
        }
        const double m = 2.0 * boxCullMargin * reach;
        for (int a = 0; a < 3; ++a) {
            lo[a] -= m;
            hi[a] += m;
        }
        place(i, lo, hi, true);
    }
    frame.viewActive = true;
}

std::uint64_t Scene::pixelCandidates(const Vec& eye, const Vec& dir, int x, int y) {
    if (x != frame.column) {
        frame.column = x;
        frame.columnObjects = 0;
        const std::uint64_t placed =
            ((frame.count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << frame.count) - 1)) &
            ~frame.viewAlways & ~frame.surfaceObjects;
        for (std::uint64_t m = placed; m != 0; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            if (frame.left[i] <= x && x <= frame.right[i])
                frame.columnObjects |= std::uint64_t{1} << i;
        }
    }
    std::uint64_t candidates = frame.viewAlways | surfaceCandidates(eye, dir);
    for (std::uint64_t m = frame.columnObjects; m != 0; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        if (frame.bottom[i] <= y && y <= frame.top[i]) candidates |= std::uint64_t{1} << i;
    }
    return candidates;
}

Scene::Scene(Color background, Light ambient) : background(background), ambient(ambient) {
    for (int& o : lastOccluder) o = -1;
}

void Scene::reset() {
    objects.clear();
    lights.clear();
}

void Scene::addObject(SceneObject* object) {
    try {
        objects.push_back(object);
    } catch (const std::bad_alloc&) {
    }
}

void Scene::addLight(Light* light) {
    try {
        lights.push_back(light);
    } catch (const std::bad_alloc&) {
    }
}

// What a shadow ray traced with depth -1 sets its hit flag to. Its colour is never looked at,
// so the search may stop at the first object that reports a hit.
bool Scene::shadowed(const Vec& origin, const Vec& dir, std::size_t light) {
    Vec point;
    Vec normal;
    Color color = background;
    float t = 0.0f;
    float a = 0.0f;
    float d = 0.0f;
    float s = 0.0f;
    auto stops = [&](int i) {
        return objects[i]->intersect(origin, dir, &point, &normal, &t, &color, &a, &d, &s);
    };
    if (!framed()) {
        for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
            if (stops(i)) return true;
        }
        return false;
    }
    const ShadowQuery question;
    int* remembered = light < kRememberedLights ? &lastOccluder[light] : nullptr;
    const int first = remembered != nullptr ? *remembered : -1;
    if (first >= 0 && stops(first)) return true;
    std::uint64_t candidates = shadowCandidates(origin, dir, light);
    if (first >= 0) candidates &= ~(std::uint64_t{1} << first);
    for (std::uint64_t m = candidates; m != 0; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        if (stops(i)) {
            if (remembered != nullptr) *remembered = i;
            return true;
        }
    }
    return false;
}

Color* Scene::trace(Color* result, Vec origin, Vec dir, bool* hit, int depth) {
    dir.normalize();
    return traceAmong(candidatesFor(origin, dir), result, origin, dir, hit, depth);
}

Color* Scene::tracePixel(Color* result, const Vec& eye, Vec dir, bool* hit, int x, int y) {
    dir.normalize();
    const std::uint64_t candidates =
        frame.viewActive && framed() ? pixelCandidates(eye, dir, x, y) : candidatesFor(eye, dir);
    return traceAmong(candidates, result, eye, dir, hit, 1);
}

Color* Scene::traceAmong(std::uint64_t candidates, Color* result, const Vec& origin, const Vec& dir,
                         bool* hit, int depth) {
    // Set up the nearest-hit record and the one candidate record shared by every object.
    Color colour = background;
    float nearestT = 1e9f;
    Vec hitPoint;
    Vec normal;
    float kA = 0.0f;
    float kD = 0.0f;
    float kS = 0.0f;

    Vec candidatePoint;
    Vec candidateNormal;
    Color candidateColor = background;
    float candidateT = 0.0f;
    float candidateA = 0.0f;
    float candidateD = 0.0f;
    float candidateS = 0.0f;

    *hit = false;

    // Find the nearest hit; ties go to the earlier object. The candidate record is not reset
    // between objects; an object passed over would have missed and written nothing.
    int nearestIndex = 0;
    auto visit = [&](int index) {
        if (!objects[index]->intersect(origin, dir, &candidatePoint, &candidateNormal, &candidateT,
                                       &candidateColor, &candidateA, &candidateD, &candidateS)) {
            return;
        }
        *hit = true;
        if (candidateT < nearestT || (candidateT == nearestT && index < nearestIndex)) {
            colour = candidateColor;
            kA = candidateA;
            kD = candidateD;
            kS = candidateS;
            nearestT = candidateT;
            nearestIndex = index;
            hitPoint = candidatePoint;
            normal = candidateNormal;
        }
    };
    if (!framed()) {
        for (int i = 0; i < static_cast<int>(objects.size()); ++i) visit(i);
    } else if ((candidates & ~frame.complete) != 0 || (candidates & (candidates - 1)) == 0) {
        for (std::uint64_t m = candidates; m != 0; m &= m - 1) visit(__builtin_ctzll(m));
    } else {
        // Every candidate hands on a whole record with its hit, so that the order in which they
        // are asked changes nothing but the work: nearest possible hit first, and none whose
        // nearest possible hit lies beyond the nearest hit found (the earlier object still
        // takes a tie, and the hit flag is already set).
        int order[kMaxFramed];
        double from[kMaxFramed];
        int count = 0;
        for (std::uint64_t m = candidates; m != 0; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            const double d = nearestPossibleHit(*objects[i], origin, dir);
            int k = count++;
            for (; k > 0 && from[k - 1] > d; --k) {
                from[k] = from[k - 1];
                order[k] = order[k - 1];
            }
            from[k] = d;
            order[k] = i;
        }
        for (int k = 0; k < count; ++k) {
            if (nearestT < 1e9f && from[k] > nearestT) break;
            visit(order[k]);
        }
    }

    if (depth == -1) {
        *result = colour;
        return result;
    }

    Vec view;
    view.set4(-dir.x, -dir.y, -dir.z, dir.w);
    int acc[3] = {0, 0, 0};
    // One flag for the whole call: a light that casts no shadow ray inherits what the
    // previous light's shadow or mirror ray left in it.
    bool inShadow = false;
    bool mirrorTraced = false;
    bool mirrorHit = false;
    Color mirrorColor;

    if (!*hit) {
        *result = colour;
        return result;
    }

    // Each light shades the colour the lights before it left; the accumulators carry over.
    for (std::size_t lightIndex = 0; lightIndex < lights.size(); ++lightIndex) {
        const Light* light = lights[lightIndex];
        const int c[3] = {colour.blue, colour.green, colour.red};
        const Vec lightPos = light->getPosition();
        Vec toLight;
        toLight.set3(lightPos.x - hitPoint.x, lightPos.y - hitPoint.y, lightPos.z - hitPoint.z);
        toLight.normalize();

        float cosL = static_cast<float>(normal.dot(toLight));
        const Vec reflectedLight = reflect(toLight, normal);
        if (cosL < 0.0f) cosL = 0.0f;
        const float spec = static_cast<float>(view.dot(reflectedLight));

        // The ambient term sits inside the light loop: it is added once per light.
        for (int k = 0; k < 3; ++k) {
            acc[k] = truncToInt(static_cast<double>(intensityOf(ambient, k)) * c[k] * kA + acc[k]);
        }

        // Shadow rays have no distance limit: anything beyond the light shadows too.
        if (cosL > 0.0f) {
            if (shortcutsEnabled()) {
                inShadow = shadowed(offsetPoint(hitPoint, toLight), toLight, lightIndex);
            } else {
                Color shadowColor;
                trace(&shadowColor, offsetPoint(hitPoint, toLight), toLight, &inShadow, -1);
            }
        }

        if (!inShadow) {
            if (cosL > 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    acc[k] = truncToInt(
                        static_cast<double>(intensityOf(*light, k)) * cosL * c[k] * kD + acc[k]);
                }
            }
            if (spec > 0.0f) {
                const float s = kS * 255.0f;
                highlight(*light, spec, s, acc);
            }
            // The mirror term is added once per light, and its ray rewrites inShadow too. The
            // ray is the same for every light, so it is traced once and its colour and hit
            // flag are reused.
            if (kS > 0.0f && depth > 0) {
                if (!mirrorTraced || !shortcutsEnabled()) {
                    const Vec mirror = reflect(view, normal);
                    trace(&mirrorColor, offsetPoint(hitPoint, mirror), mirror, &mirrorHit,
                          depth - 1);
                    mirrorTraced = true;
                }
                inShadow = mirrorHit;
                for (int k = 0; k < 3; ++k) {
                    acc[k] = truncToInt(static_cast<double>(byteOf(mirrorColor, k)) * kS + acc[k]);
                }
            }
        }

        // Clamp above only; a negative sum keeps its low byte.
        for (int k = 0; k < 3; ++k) {
            if (acc[k] > 255) acc[k] = 255;
            setByte(&colour, k, static_cast<unsigned char>(static_cast<unsigned>(acc[k]) & 0xFFu));
        }
    }

    *result = colour;
    return result;
}
