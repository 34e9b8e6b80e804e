// Helpers of the tables that compare the shortcuts with the algorithms as written: a switch that
// puts the shortcuts back as it found them, records of everything an intersect or a trace writes
// (preset to NaN sentinels, so that "nothing written" is compared too), their comparison bit for
// bit, and the families of rays built around an object.
#ifndef QUARNEL_TESTS_SUPPORT_SHORTCUT_TABLES_H
#define QUARNEL_TESTS_SUPPORT_SHORTCUT_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/color.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/group.h"
#include "engine/light.h"
#include "engine/revolution_surface.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/shortcuts.h"
#include "engine/sphere.h"
#include "engine/vec.h"

// Turns the shortcuts on or off for one scope and restores the earlier setting when the scope
// ends, also when a fatal assertion leaves it early.
class ShortcutsSetting {
  public:
    explicit ShortcutsSetting(bool on) : previous(shortcutsEnabled()) { setShortcutsEnabled(on); }
    ~ShortcutsSetting() { setShortcutsEnabled(previous); }
    ShortcutsSetting(const ShortcutsSetting&) = delete;
    ShortcutsSetting& operator=(const ShortcutsSetting&) = delete;

  private:
    bool previous;
};

inline std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A quiet NaN whose payload names the field it was put in; nothing the engine computes is one.
inline float sentinelFloat(std::uint32_t field) {
    const std::uint32_t u = 0x7fd5a500u + field;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Everything SceneObject::intersect can write, and what it returned. blank() gives one with
// every output preset to a sentinel.
struct Written {
    static constexpr int kWords = 18;

    bool result = false;
    Vec point;
    Vec normal;
    float t = 0.0f;
    Color color;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;

    static Written blank() {
        static const Written sentinels = [] {
            Written w;
            w.point.set5(sentinelFloat(1), sentinelFloat(2), sentinelFloat(3), sentinelFloat(4),
                         sentinelFloat(5));
            w.normal.set5(sentinelFloat(6), sentinelFloat(7), sentinelFloat(8), sentinelFloat(9),
                          sentinelFloat(10));
            w.t = sentinelFloat(11);
            w.ambient = sentinelFloat(12);
            w.diffuse = sentinelFloat(13);
            w.specular = sentinelFloat(14);
            w.color = Color(0xA5, 0x5A, 0xC3);
            return w;
        }();
        return sentinels;
    }
    bool reportsHit() const { return result; }
    static const char* name(int k) {
        static const char* const names[kWords] = {
            "returned", "point.x",  "point.y",  "point.z",    "point.w",     "point.len",
            "normal.x", "normal.y", "normal.z", "normal.w",   "normal.len",  "t",
            "ambient",  "diffuse",  "specular", "color.blue", "color.green", "color.red"};
        return names[k];
    }
    // Words 1 to 14 are the float fields as bit patterns; the others are a flag and bytes.
    static bool isFloat(int k) { return k >= 1 && k <= 14; }
    void words(std::uint32_t out[kWords]) const {
        static_assert(sizeof(Vec) == 5 * sizeof(float), "a Vec is its five floats");
        out[0] = result ? 1u : 0u;
        std::memcpy(&out[1], &point, sizeof point);
        std::memcpy(&out[6], &normal, sizeof normal);
        std::memcpy(&out[11], &t, sizeof t);
        std::memcpy(&out[12], &ambient, sizeof ambient);
        std::memcpy(&out[13], &diffuse, sizeof diffuse);
        std::memcpy(&out[14], &specular, sizeof specular);
        out[15] = color.blue;
        out[16] = color.green;
        out[17] = color.red;
    }
};

// What Scene::trace writes: the colour, the hit flag, and whether it returned its result.
struct Traced {
    static constexpr int kWords = 5;

    Color colour{0xA5, 0x5A, 0xC3};
    bool hit = false;
    bool returnedResult = false;

    static Traced blank() { return Traced(); }

    bool reportsHit() const { return hit; }
    static const char* name(int k) {
        static const char* const names[kWords] = {"colour.blue", "colour.green", "colour.red",
                                                  "hit", "returned &result"};
        return names[k];
    }
    static bool isFloat(int) { return false; }
    void words(std::uint32_t out[kWords]) const {
        out[0] = colour.blue;
        out[1] = colour.green;
        out[2] = colour.red;
        out[3] = hit ? 1u : 0u;
        out[4] = returnedResult ? 1u : 0u;
    }
};

// One ray of a table. Copies of origin and dir go to every call, so that no call sees a cached
// length an earlier call left in them.
struct ProbeRay {
    const char* kind;  // the family it belongs to, for the failure message
    int index;         // its place in the whole table
    Vec origin;
    Vec dir;  // normalised with Vec::normalize, as the tracer hands directions on
};

inline std::string describeRay(const ProbeRay& ray) {
    char text[256];
    std::snprintf(text, sizeof text, "%s #%d: origin (%.9g, %.9g, %.9g) dir (%.9g, %.9g, %.9g)",
                  ray.kind, ray.index, ray.origin.x, ray.origin.y, ray.origin.z, ray.dir.x,
                  ray.dir.y, ray.dir.z);
    return text;
}

// The fields in which two records differ, one line each; empty when every bit agrees.
template <class Record>
std::string bitDifferences(const Record& literal, const Record& quick) {
    std::uint32_t a[Record::kWords];
    std::uint32_t b[Record::kWords];
    literal.words(a);
    quick.words(b);
    std::string out;
    if (std::memcmp(a, b, sizeof a) == 0) return out;
    for (int k = 0; k < Record::kWords; ++k) {
        if (a[k] == b[k]) continue;
        char line[200];
        if (Record::isFloat(k)) {
            float fa;
            float fb;
            std::memcpy(&fa, &a[k], sizeof fa);
            std::memcpy(&fb, &b[k], sizeof fb);
            std::snprintf(line, sizeof line,
                          "  %s: literal %.9g (0x%08x), shortcut %.9g (0x%08x)\n", Record::name(k),
                          fa, static_cast<unsigned>(a[k]), fb, static_cast<unsigned>(b[k]));
        } else {
            std::snprintf(line, sizeof line, "  %s: literal %u, shortcut %u\n", Record::name(k),
                          static_cast<unsigned>(a[k]), static_cast<unsigned>(b[k]));
        }
        out += line;
    }
    return out;
}

inline Written intersectRecord(SceneObject& object, Vec origin, Vec dir) {
    Written w = Written::blank();
    w.result = object.intersect(origin, dir, &w.point, &w.normal, &w.t, &w.color, &w.ambient,
                                &w.diffuse, &w.specular);
    return w;
}

inline Traced traceRecord(Scene& scene, Vec origin, Vec dir, int depth) {
    Traced r = Traced::blank();
    Color result = r.colour;
    r.returnedResult = scene.trace(&result, origin, dir, &r.hit, depth) == &result;
    r.colour = result;
    return r;
}

// Brackets a scope as a camera brackets its pixel loop, so that the scene's own pass over the
// objects' shapes is in play.
class SceneFrame {
  public:
    explicit SceneFrame(Scene& scene) : scene(scene) { scene.beginFrame(); }
    ~SceneFrame() { scene.endFrame(); }
    SceneFrame(const SceneFrame&) = delete;
    SceneFrame& operator=(const SceneFrame&) = delete;

  private:
    Scene& scene;
};

struct TableCount {
    int rows = 0;
    int literalHits = 0;  // rows whose literal run reported a hit
    int differing = 0;
};

// Runs every ray twice, first with the shortcuts off and then on, through run(ray) (which
// returns a record), and compares the two records bit for bit. Each differing row is reported
// with its name, its ray and the fields that differ; past the first 25 only the count grows. The
// literal records go to *literal when it is given.
template <class Record, class Run>
TableCount compareRays(const std::string& table, const std::vector<ProbeRay>& rays, Run run,
                       std::vector<Record>* literal = nullptr) {
    TableCount count;
    if (literal != nullptr) literal->clear();
    for (const ProbeRay& ray : rays) {
        Record off = Record::blank();
        {
            const ShortcutsSetting setting(false);
            off = run(ray);
        }
        Record on = Record::blank();
        {
            const ShortcutsSetting setting(true);
            on = run(ray);
        }
        ++count.rows;
        if (off.reportsHit()) ++count.literalHits;
        const std::string diff = bitDifferences(off, on);
        if (!diff.empty()) {
            if (++count.differing <= 25) {
                ADD_FAILURE() << table << ", " << describeRay(ray)
                              << "\nshortcut differs from literal:\n"
                              << diff;
            }
        }
        if (literal != nullptr) literal->push_back(off);
    }
    EXPECT_EQ(count.differing, 0) << table << ": " << count.differing << " of " << count.rows
                                  << " rows differ";
    return count;
}

// The object's intersect for every ray, shortcuts off and on.
inline TableCount compareIntersect(const std::string& table, SceneObject& object,
                                   const std::vector<ProbeRay>& rays,
                                   std::vector<Written>* literal = nullptr) {
    return compareRays<Written>(
        table, rays, [&](const ProbeRay& r) { return intersectRecord(object, r.origin, r.dir); },
        literal);
}

// Every n-th ray of rays, the first included.
inline std::vector<ProbeRay> everyNth(const std::vector<ProbeRay>& rays, std::size_t n) {
    std::vector<ProbeRay> out;
    for (std::size_t i = 0; i < rays.size(); i += n) out.push_back(rays[i]);
    return out;
}

// A scene of one object as the chess request lights it: black background, ambient 0.3 and
// two lights of 0.8 (the mixed scene has the same two).
struct OneObjectScene {
    static constexpr int kLights = 2;
    static Vec lightPosition(int k) { return k == 0 ? Vec(-10, 20, 30) : Vec(10, -20, 20); }

    Scene scene{Color(0, 0, 0), Light(0.3f, 0.3f, 0.3f)};
    Light lights[kLights] = {Light(lightPosition(0), 0.8f, 0.8f, 0.8f),
                             Light(lightPosition(1), 0.8f, 0.8f, 0.8f)};

    explicit OneObjectScene(SceneObject* object) {
        scene.addObject(object);
        for (Light& light : lights) scene.addLight(&light);
    }
    OneObjectScene(const OneObjectScene&) = delete;
    OneObjectScene& operator=(const OneObjectScene&) = delete;
};

// What one table of traces found at each depth, -1 first.
struct TraceCounts {
    TableCount depth[3];
};

// The scene traced at depth -1 for every n-th ray and at depths 0 and 1 for every shadedN-th: a
// shaded trace costs many intersections. The caller frames the scene where it wants its pass
// over the shapes in play.
inline TraceCounts compareTraces(const std::string& table, Scene& scene,
                                 const std::vector<ProbeRay>& rays, std::size_t n,
                                 std::size_t shadedN) {
    TraceCounts counts;
    for (int depth = -1; depth <= 1; ++depth) {
        counts.depth[depth + 1] = compareRays<Traced>(
            table + ", depth " + std::to_string(depth), everyNth(rays, depth < 0 ? n : shadedN),
            [&](const ProbeRay& r) { return traceRecord(scene, r.origin, r.dir, depth); });
    }
    return counts;
}

// The object alone in a framed scene, traced as compareTraces does.
inline void compareFramedScene(const std::string& name, SceneObject& object,
                               const std::vector<ProbeRay>& rays, std::size_t n,
                               std::size_t shadedN) {
    OneObjectScene one(&object);
    const SceneFrame frame(one.scene);
    compareTraces(name + ", framed scene", one.scene, rays, n, shadedN);
}

// Where an object stands, for building rays around it: a local frame (origin and three unit
// axes in world terms), a box low .. high in that frame holding the object, the distance from
// the frame's z axis that the object reaches, and local heights at which its parts begin, bulge
// or end.
struct Footprint {
    double origin[3] = {0, 0, 0};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    double radius = 0;
    std::vector<double> heights;
};

// The frame point (x, y, z) of fp in world terms, summed in double precision.
inline Vec worldPoint(const Footprint& fp, double x, double y, double z) {
    double p[3];
    for (int a = 0; a < 3; ++a) {
        p[a] = fp.origin[a] + x * fp.axes[0][a] + y * fp.axes[1][a] + z * fp.axes[2][a];
    }
    Vec v;
    v.set3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    return v;
}

// The frame direction (x, y, z) in world terms, normalised as the tracer does.
inline Vec worldDir(const Footprint& fp, double x, double y, double z) {
    double d[3];
    for (int a = 0; a < 3; ++a) d[a] = x * fp.axes[0][a] + y * fp.axes[1][a] + z * fp.axes[2][a];
    Vec v;
    v.set3(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    v.normalize();
    return v;
}

inline void setFrame(Footprint* fp, const Vec& origin, const Vec& x, const Vec& y, const Vec& z) {
    const Vec* axes[3] = {&x, &y, &z};
    fp->origin[0] = origin.x;
    fp->origin[1] = origin.y;
    fp->origin[2] = origin.z;
    for (int k = 0; k < 3; ++k) {
        const double n = std::sqrt(axes[k]->dot(*axes[k]));
        fp->axes[k][0] = axes[k]->x / n;
        fp->axes[k][1] = axes[k]->y / n;
        fp->axes[k][2] = axes[k]->z / n;
    }
}

// The footprint of one of the engine's solids in its own frame; a surface of revolution's frame
// has its stored axes, of which only axisZ means anything to it. False for any other object.
inline bool footprintOfSolid(const SceneObject& object, Footprint* fp) {
    setFrame(fp, object.position, object.axisX, object.axisY, object.axisZ);
    auto box = [fp](double x0, double y0, double z0, double x1, double y1, double z1) {
        fp->low[0] = x0;
        fp->low[1] = y0;
        fp->low[2] = z0;
        fp->high[0] = x1;
        fp->high[1] = y1;
        fp->high[2] = z1;
    };
    if (const Sphere* s = dynamic_cast<const Sphere*>(&object)) {
        const double r = std::fabs(s->radius);
        box(-r, -r, -r, r, r, r);
        fp->radius = r;
        fp->heights = {-r, -0.7 * r, 0.0, 0.7 * r, r};
    } else if (const Disc* d = dynamic_cast<const Disc*>(&object)) {
        const double r = std::fabs(d->radius);
        box(-r, -r, 0.0, r, r, 0.0);
        fp->radius = r;
        fp->heights = {0.0};
    } else if (const Cylinder* c = dynamic_cast<const Cylinder*>(&object)) {
        const double r = std::fabs(c->radius);
        box(-r, -r, std::min(0.0f, c->height), r, r, std::max(0.0f, c->height));
        fp->radius = r;
        fp->heights = {0.0, 0.5 * c->height, static_cast<double>(c->height)};
    } else if (const Box* b = dynamic_cast<const Box*>(&object)) {
        const double x = std::fabs(b->halfX), y = std::fabs(b->halfY), z = std::fabs(b->halfZ);
        box(-x, -y, -z, x, y, z);
        fp->radius = std::sqrt(x * x + y * y);
        fp->heights = {-z, 0.0, z};
    } else if (const RevolutionSurface* r = dynamic_cast<const RevolutionSurface*>(&object)) {
        const double rr = r->boundingRadius;
        box(-rr, -rr, r->zMin, rr, rr, r->zMax);
        fp->radius = rr;
        // The five quarter heights, and just below and above the surface.
        const double step = (static_cast<double>(r->zMax) - r->zMin) / 4.0;
        fp->heights = {r->zMin - 1e-3};
        for (int k = 0; k <= 4; ++k) fp->heights.push_back(r->zMin + k * step);
        fp->heights.push_back(r->zMax + 1e-3);
    } else {
        return false;
    }
    return true;
}

// The thirteen directions of a cube's faces, edges and corners, one of each opposite pair.
inline const double (&cubeDirections())[13][3] {
    static const double d[13][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {1, 1, 0},  {1, -1, 0},
                                    {1, 0, 1},  {1, 0, -1}, {0, 1, 1}, {0, 1, -1}, {1, 1, 1},
                                    {1, 1, -1}, {1, -1, 1}, {-1, 1, 1}};
    return d;
}

inline void addRay(std::vector<ProbeRay>* rays, const char* kind, const Vec& origin,
                   const Vec& dir) {
    rays->push_back(ProbeRay{kind, static_cast<int>(rays->size()), origin, dir});
}

// Appends every n-th ray of from to *to, numbered as rays of *to.
inline void appendEveryNth(const std::vector<ProbeRay>& from, std::size_t n,
                           std::vector<ProbeRay>* to) {
    for (std::size_t i = 0; i < from.size(); i += n) {
        addRay(to, from[i].kind, from[i].origin, from[i].dir);
    }
}

// How many of the variants a family builds: full for a single solid, sparse for the many parts
// of a piece.
enum class Density { full, sparse };

// Rays through the faces' centres, the edges' middles and the corners of the box along the 26
// cube directions: they graze faces and edges and meet corners. Each starts on the point
// itself or 0.1 before it, or 60 before a point just outside it.
// Sparse: edges and corners only, from 0.1 before them.
inline void addGrazingRays(const Footprint& fp, Density density, std::vector<ProbeRay>* rays) {
    const double mid[3] = {0.5 * (fp.low[0] + fp.high[0]), 0.5 * (fp.low[1] + fp.high[1]),
                           0.5 * (fp.low[2] + fp.high[2])};
    const double size =
        1.0 + (fp.high[0] - fp.low[0]) + (fp.high[1] - fp.low[1]) + (fp.high[2] - fp.low[2]);
    struct Variant {
        double push;  // outward from the box
        double lead;  // how far before the point the ray starts
    };
    const Variant full[3] = {{0.0, 0.0}, {0.0, 0.1}, {1e-5 * size, 60.0}};
    const Variant sparse[1] = {{0.0, 0.1}};
    const Variant* variants = density == Density::full ? full : sparse;
    const int variantCount = density == Density::full ? 3 : 1;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            for (int k = -1; k <= 1; ++k) {
                const int c[3] = {i, j, k};
                const int nonZero = (i != 0) + (j != 0) + (k != 0);
                if (nonZero == 0) continue;
                if (density == Density::sparse && nonZero == 1) continue;
                for (int v = 0; v < variantCount; ++v) {
                    double q[3];
                    for (int a = 0; a < 3; ++a) {
                        q[a] = c[a] < 0 ? fp.low[a] - variants[v].push
                                        : (c[a] > 0 ? fp.high[a] + variants[v].push : mid[a]);
                    }
                    for (const auto& base : cubeDirections()) {
                        const double n =
                            std::sqrt(base[0] * base[0] + base[1] * base[1] + base[2] * base[2]);
                        for (int sign = -1; sign <= 1; sign += 2) {
                            const double s = sign * variants[v].lead / n;
                            addRay(rays, "grazing box face/edge/corner",
                                   worldPoint(fp, q[0] - s * base[0], q[1] - s * base[1],
                                              q[2] - s * base[2]),
                                   worldDir(fp, sign * base[0], sign * base[1], sign * base[2]));
                        }
                    }
                }
            }
        }
    }
}

// The |dir.z| of the nearly level rays, both signs, with level rays of either zero among them.
inline std::vector<double> levelSlopes() {
    std::vector<double> s = {0.0, -0.0};
    for (double m = 1e-3; m > 0.5e-7; m /= 10.0) {
        s.push_back(m);
        s.push_back(-m);
    }
    return s;
}

// Nearly level rays at each of the footprint's heights, passing the frame's z axis at
// distances from 0 to well beyond the radius; their origins lie 3 radii + 1 or 40 before the
// nearest point, the azimuth turning by the golden angle from ray to ray.
inline void addLevelRays(const Footprint& fp, std::vector<ProbeRay>* rays) {
    const double r = fp.radius;
    const double passes[5] = {0.0, 0.6 * r, r * (1.0 - 1e-4), r * (1.0 + 1e-4), 2.2 * r};
    int turn = 0;
    for (double h : fp.heights) {
        for (double slope : levelSlopes()) {
            for (double pass : passes) {
                const double a = 2.399963229728653 * turn;
                const double lead = turn % 2 == 0 ? 3.0 * r + 1.0 : 40.0;
                ++turn;
                const double cx = std::cos(a), sy = std::sin(a);
                const double px = -sy * pass, py = cx * pass;
                addRay(rays, "nearly level", worldPoint(fp, px - lead * cx, py - lead * sy, h),
                       worldDir(fp, cx, sy, slope));
            }
        }
    }
}

// Rays that start inside, on or just outside the radius and run away from the frame's z axis,
// turned aside by a little or a lot and slightly up or down: the mirror rays of the sides.
inline void addAwayRays(const Footprint& fp, std::vector<ProbeRay>* rays) {
    const double r = fp.radius;
    const double starts[4] = {0.5 * r, r * (1.0 + 1e-4), 1.09 * r, 1.5 * r};
    const double asides[3] = {0.0, 0.2, -0.7};
    const double climbs[5] = {-6e-5, 6e-5, -1e-6, 1e-3, -0.3};
    int turn = 0;
    for (double h : fp.heights) {
        for (double start : starts) {
            for (double aside : asides) {
                for (double climb : climbs) {
                    const double a = 2.399963229728653 * turn++;
                    addRay(rays, "running away from the axis",
                           worldPoint(fp, start * std::cos(a), start * std::sin(a), h),
                           worldDir(fp, std::cos(a + aside), std::sin(a + aside), climb));
                }
            }
        }
    }
}

// Rays along each frame axis, both ways, on a grid across the box that includes the axis, the
// box's sides and points beyond; half start outside the box, half at its middle plane.
inline void addAxisParallelRays(const Footprint& fp, std::vector<ProbeRay>* rays) {
    const double fractions[5] = {-0.2, 0.0, 0.5, 1.0, 1.2};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int sign = -1; sign <= 1; sign += 2) {
            double d[3] = {0, 0, 0};
            d[axis] = sign;
            const Vec dir = worldDir(fp, d[0], d[1], d[2]);
            for (double fu : fractions) {
                for (double fv : fractions) {
                    for (int start = 0; start < 2; ++start) {
                        double p[3];
                        p[u] = fp.low[u] + fu * (fp.high[u] - fp.low[u]);
                        p[v] = fp.low[v] + fv * (fp.high[v] - fp.low[v]);
                        const double below = sign > 0 ? fp.low[axis] - 1.0 : fp.high[axis] + 1.0;
                        p[axis] = start == 0 ? below : 0.5 * (fp.low[axis] + fp.high[axis]);
                        addRay(rays, "parallel to an axis", worldPoint(fp, p[0], p[1], p[2]), dir);
                    }
                }
            }
        }
    }
}

// Rays from the middle of the box and from the middles of its eight octants along the 26 cube
// directions.
inline void addInsideRays(const Footprint& fp, std::vector<ProbeRay>* rays) {
    const double points[9][3] = {{0.5, 0.5, 0.5},    {0.25, 0.25, 0.25}, {0.75, 0.25, 0.25},
                                 {0.25, 0.75, 0.25}, {0.75, 0.75, 0.25}, {0.25, 0.25, 0.75},
                                 {0.75, 0.25, 0.75}, {0.25, 0.75, 0.75}, {0.75, 0.75, 0.75}};
    for (const auto& f : points) {
        const Vec origin = worldPoint(fp, fp.low[0] + f[0] * (fp.high[0] - fp.low[0]),
                                      fp.low[1] + f[1] * (fp.high[1] - fp.low[1]),
                                      fp.low[2] + f[2] * (fp.high[2] - fp.low[2]));
        for (const auto& base : cubeDirections()) {
            for (int sign = -1; sign <= 1; sign += 2) {
                addRay(rays, "from inside the box", origin,
                       worldDir(fp, sign * base[0], sign * base[1], sign * base[2]));
            }
        }
    }
}

// count rays from origins in a box three times the footprint's (its inside included): half in
// uniformly spread directions, half aimed at a point of the box.
inline void addRandomRays(const Footprint& fp, unsigned seed, int count,
                          std::vector<ProbeRay>* rays) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);
    auto inBox = [&](double grow, double p[3]) {
        for (int a = 0; a < 3; ++a) {
            const double m = 0.5 * (fp.low[a] + fp.high[a]);
            const double h = 0.5 * (fp.high[a] - fp.low[a]) * grow + 0.05 * grow;
            p[a] = m + (2.0 * unit(random) - 1.0) * h;
        }
    };
    for (int i = 0; i < count; ++i) {
        double o[3];
        inBox(3.0, o);
        double d[3];
        if (i % 2 == 0) {
            for (double& c : d) c = gauss(random);
        } else {
            double target[3];
            inBox(1.0, target);
            for (int a = 0; a < 3; ++a) d[a] = target[a] - o[a];
        }
        addRay(rays, "random", worldPoint(fp, o[0], o[1], o[2]), worldDir(fp, d[0], d[1], d[2]));
    }
}

// Every family of rays around one object; of the grazing rays every third, which still meets
// every face, edge and corner from many directions.
inline std::vector<ProbeRay> raysAround(const Footprint& fp, unsigned seed, int randomCount) {
    std::vector<ProbeRay> rays;
    std::vector<ProbeRay> grazing;
    addGrazingRays(fp, Density::full, &grazing);
    appendEveryNth(grazing, 3, &rays);
    addLevelRays(fp, &rays);
    addAwayRays(fp, &rays);
    addAxisParallelRays(fp, &rays);
    addInsideRays(fp, &rays);
    addRandomRays(fp, seed, randomCount, &rays);
    return rays;
}

// count rays from eye towards points spread uniformly over the box low .. high (world
// coordinates), as a camera's primary rays.
inline void addPrimaryRays(const Vec& eye, const double low[3], const double high[3], unsigned seed,
                           int count, const char* kind, std::vector<ProbeRay>* rays) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        double d[3];
        const double e[3] = {eye.x, eye.y, eye.z};
        for (int a = 0; a < 3; ++a) d[a] = low[a] + unit(random) * (high[a] - low[a]) - e[a];
        Vec dir;
        dir.set3(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
        dir.normalize();
        addRay(rays, kind, eye, dir);
    }
}

// Rays along the sides of one solid: sparse grazing of its box, nearly level rays and rays
// running away from its axis; every n-th of them. Nothing for an object that is no solid.
inline void addRaysAlongSolid(const SceneObject& solid, std::size_t n,
                              std::vector<ProbeRay>* rays) {
    Footprint fp;
    if (!footprintOfSolid(solid, &fp)) return;
    std::vector<ProbeRay> along;
    addGrazingRays(fp, Density::sparse, &along);
    addLevelRays(fp, &along);
    addAwayRays(fp, &along);
    for (std::size_t i = 0; i < along.size(); i += n) {
        addRay(rays, along[i].kind, along[i].origin, along[i].dir);
    }
}

// Every solid below group, nested groups opened, in the order of testing.
inline void collectSolids(const Group& group, std::vector<SceneObject*>* solids) {
    for (SceneObject* child : group.children) {
        if (const Group* inner = dynamic_cast<const Group*>(child)) {
            collectSolids(*inner, solids);
        } else {
            solids->push_back(child);
        }
    }
}

// p + 0.1 d in the tracer's arithmetic: where a secondary ray starts.
inline Vec offsetFrom(const Vec& p, const Vec& d) {
    Vec o;
    o.set3(static_cast<float>(p.x + 0.1 * d.x), static_cast<float>(p.y + 0.1 * d.y),
           static_cast<float>(p.z + 0.1 * d.z));
    return o;
}

// The tracer's mirror direction of a ray dir that met a surface with the given normal.
inline Vec mirrorOf(const Vec& dir, const Vec& normal) {
    Vec view;
    view.set4(-dir.x, -dir.y, -dir.z, dir.w);
    return view.add(view.project(normal).sub(view).scale(2.0f));
}

// Rays that start on the surface where a ray of the table hit (exactly on the hit point, and
// 0.1 along the new direction as the tracer starts its rays): the mirror ray, the ray carried
// on inward, straight in and straight out along the normal, and towards each light of
// OneObjectScene. At most maxHits hits are used, spread over the whole table.
constexpr int kRaysPerHit = 2 * (4 + OneObjectScene::kLights);
inline std::vector<ProbeRay> raysFromHits(const std::vector<ProbeRay>& table,
                                          const std::vector<Written>& literal, int maxHits) {
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i].result && std::isfinite(literal[i].point.x) &&
            std::isfinite(literal[i].normal.x)) {
            hits.push_back(i);
        }
    }
    std::vector<ProbeRay> rays;
    const std::size_t used = std::min<std::size_t>(hits.size(), static_cast<std::size_t>(maxHits));
    for (std::size_t k = 0; k < used; ++k) {
        const std::size_t i = hits[k * hits.size() / used];
        const Vec& p = literal[i].point;
        const Vec& n = literal[i].normal;
        const Vec& d = table[i].dir;
        Vec dirs[8];
        const char* kinds[8][2];
        int count = 0;
        auto put = [&](const Vec& v, const char* onPoint, const char* offset) {
            dirs[count] = v;
            kinds[count][0] = onPoint;
            kinds[count][1] = offset;
            ++count;
        };
        put(mirrorOf(d, n), "on a hit point: mirror ray", "0.1 past a hit point: mirror ray");
        put(d, "on a hit point: carried on inward", "0.1 past a hit point: carried on inward");
        Vec inward;
        inward.set3(-n.x, -n.y, -n.z);
        put(inward, "on a hit point: against the normal", "0.1 past a hit point: against normal");
        put(n, "on a hit point: along the normal", "0.1 past a hit point: along the normal");
        for (int l = 0; l < OneObjectScene::kLights && count < 8; ++l) {
            Vec toLight;
            const Vec at = OneObjectScene::lightPosition(l);
            toLight.set3(at.x - p.x, at.y - p.y, at.z - p.z);
            toLight.normalize();
            put(toLight, "on a hit point: shadow ray", "0.1 past a hit point: shadow ray");
        }
        for (int j = 0; j < count; ++j) {
            Vec unitDir = dirs[j];
            unitDir.normalize();
            addRay(&rays, kinds[j][0], p, unitDir);
            addRay(&rays, kinds[j][1], offsetFrom(p, dirs[j]), unitDir);
        }
    }
    return rays;
}

// Runs compare(name, rays, &literal) over the table and checks that the literal runs both hit
// and missed (a table that never does either proves little); then builds the rays from up to
// maxHits of its hits and runs compare over them too.
template <class Compare>
void compareTableAndItsHits(const std::string& name, const std::vector<ProbeRay>& rays, int maxHits,
                            Compare compare) {
    std::vector<Written> literal;
    const TableCount count = compare(name, rays, &literal);
    EXPECT_GT(count.literalHits, count.rows / 20) << name;
    EXPECT_LT(count.literalHits, count.rows) << name;
    const std::vector<ProbeRay> fromHits = raysFromHits(rays, literal, maxHits);
    EXPECT_EQ(fromHits.size(), static_cast<std::size_t>(maxHits * kRaysPerHit)) << name;
    compare(name + ", rays from its hit points", fromHits, nullptr);
}

#endif
