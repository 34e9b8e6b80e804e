#include "engine/scene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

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

}  // namespace

void Scene::beginFrame() {
    frame.active = false;
    const int n = static_cast<int>(objects.size());
    if (n > kMaxFramed) return;  // too many to place: every object is tested
    for (int i = 0; i < n; ++i) {
        const SceneObject* o = objects[i];
        const CullShape& shape = o->cull;
        frame.always[i] = shape.kind == CullShape::none ? 1 : 0;
        frame.cylinder[i] = shape.kind == CullShape::uprightCylinder ? 1 : 0;
        const float p[3] = {o->position.x, o->position.y, o->position.z};
        for (int a = 0; a < 3; ++a) {
            frame.low[a][i] = frame.cylinder[i] ? p[a] : p[a] + shape.low[a];
            frame.high[a][i] = frame.cylinder[i] ? p[a] : p[a] + shape.high[a];
        }
        frame.radius[i] = shape.radius;
        frame.height[i] = shape.height;
        if (!std::isfinite(frame.low[0][i] + frame.low[1][i] + frame.low[2][i] + frame.high[0][i] +
                           frame.high[1][i] + frame.high[2][i] + frame.radius[i] +
                           frame.height[i])) {
            frame.always[i] = 1;
        }
    }
    frame.count = n;
    frame.active = true;
}

void Scene::endFrame() {
    frame.active = false;
}

int Scene::markCandidates(const Vec& origin, const Vec& dir, unsigned char* take) const {
    const int n = static_cast<int>(objects.size());
    if (!shortcutsEnabled() || !frame.active || frame.count != n) return 0;
    if (!finiteRay(origin, dir)) return 0;
    float inv[3];
    inverseDirection(dir, inv);
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = dir.x, dy = dir.y, dz = dir.z;
    const float ix = inv[0], iy = inv[1], iz = inv[2];
    // The cylinders' tests need the ray's horizontal speed; a ray without one, or with too
    // little for float arithmetic, is left to the objects' own tests.
    const double c2d = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    const bool across = c2d > 1e-12;
    const float c2 = static_cast<float>(c2d);
    const float c = static_cast<float>(std::sqrt(c2d));
    const float invC2 = across ? 1.0f / c2 : 0.0f;
    const float bm = static_cast<float>(boxCullMargin);
    const float cm = static_cast<float>(cylinderCullMargin);

    // One pass over all shapes, written without branches so that the compiler can do several
    // at a time: the box test and the cylinder test of every object, then the one its shape
    // asks for.
    for (int i = 0; i < n; ++i) {
        // Box: the slabs widened by a margin relative to the box's size and distance.
        const float lx = frame.low[0][i] - ox, hx = frame.high[0][i] - ox;
        const float ly = frame.low[1][i] - oy, hy = frame.high[1][i] - oy;
        const float lz = frame.low[2][i] - oz, hz = frame.high[2][i] - oz;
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
        const int boxMeets = near <= far;

        // Upright cylinder about the foot in low: what clearlyOutsideCylinder decides.
        const float X = -lx, Y = -ly, Z = -lz;  // origin less the foot
        const float r = frame.radius[i];
        const float cyl = r + cm * (1.0f + std::fabs(X) + std::fabs(Y) + r);
        const float cross = X * dy - Y * dx;
        const float along = X * dx + Y * dy;
        const float tA = (-along - cyl * c) * invC2;
        const float tB = (-along + cyl * c) * invC2;
        const float zA = Z + dz * tA, zB = Z + dz * tB;
        const float zLow = zA < zB ? zA : zB, zHigh = zA < zB ? zB : zA;
        const float mz =
            cm * (1.0f + std::fabs(Z) + std::fabs(dz) * (std::fabs(tA) + std::fabs(tB)));
        const int cylinderMisses = (cross * cross > cyl * cyl * c2) | (along > cyl * c) |
                                   (zLow - mz > frame.height[i]) | (zHigh + mz < 0.0f);
        const int cylinderMeets = (!across) | (cylinderMisses ^ 1);

        const int isCylinder = frame.cylinder[i];
        take[i] = static_cast<unsigned char>(
            ((isCylinder & cylinderMeets) | ((isCylinder ^ 1) & boxMeets)) | frame.always[i]);
    }
    return n;
}

Scene::Scene(Color background, Light ambient) : background(background), ambient(ambient) {}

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
bool Scene::occluded(Vec origin, Vec dir) {
    dir.normalize();
    unsigned char take[kMaxFramed];
    const int marked = markCandidates(origin, dir, take);
    Vec point;
    Vec normal;
    Color color = background;
    float t = 0.0f;
    float a = 0.0f;
    float d = 0.0f;
    float s = 0.0f;
    const int n = static_cast<int>(objects.size());
    for (int i = 0; i < n; ++i) {
        if (i < marked && !take[i]) continue;
        if (objects[i]->intersect(origin, dir, &point, &normal, &t, &color, &a, &d, &s)) {
            return true;
        }
    }
    return false;
}

Color* Scene::trace(Color* result, Vec origin, Vec dir, bool* hit, int depth) {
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

    dir.normalize();
    *hit = false;

    // Find the nearest hit; ties go to the earlier object. The candidate record is not reset
    // between objects; an object passed over by its box would have missed and written nothing.
    unsigned char take[kMaxFramed];
    const int marked = markCandidates(origin, dir, take);
    const int n = static_cast<int>(objects.size());
    for (int i = 0; i < n; ++i) {
        if (i < marked && !take[i]) continue;
        SceneObject* object = objects[i];
        if (!object->intersect(origin, dir, &candidatePoint, &candidateNormal, &candidateT,
                               &candidateColor, &candidateA, &candidateD, &candidateS)) {
            continue;
        }
        *hit = true;
        if (candidateT < nearestT) {
            colour = candidateColor;
            kA = candidateA;
            kD = candidateD;
            kS = candidateS;
            nearestT = candidateT;
            hitPoint = candidatePoint;
            normal = candidateNormal;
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
    for (Light* light : lights) {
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
                inShadow = occluded(offsetPoint(hitPoint, toLight), toLight);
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
                const double p = std::pow(static_cast<double>(spec), 16.0);
                for (int k = 0; k < 3; ++k) {
                    acc[k] =
                        truncToInt(static_cast<double>(intensityOf(*light, k)) * s * p + acc[k]);
                }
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
