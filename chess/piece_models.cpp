#include "chess/piece_models.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "chess/profiles.h"
#include "engine/bounding_cylinder.h"
#include "engine/box.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/shortcuts.h"
#include "engine/sphere.h"

namespace {

// p + a X + b Y + c Z, each component summed in double precision: a point (w 1, len 0).
Vec offset(const Vec& p, const Vec& x, const Vec& y, const Vec& z, double a, double b, double c) {
    Vec r;
    r.set3(static_cast<float>(p.x + a * x.x + b * y.x + c * z.x),
           static_cast<float>(p.y + a * x.y + b * y.y + c * z.y),
           static_cast<float>(p.z + a * x.z + b * y.z + c * z.z));
    return r;
}

// v turned about the x axis by the angle whose cosine and sine are given: y and z both from
// the unturned components; w kept, len cleared.
Vec turnAboutX(const Vec& v, double cosA, double sinA) {
    Vec r;
    r.set4(v.x, static_cast<float>(v.y * cosA - v.z * sinA),
           static_cast<float>(v.y * sinA + v.z * cosA), v.w);
    return r;
}

// The knight's head leans forward by pi/6.
const float headTilt = 0.5235988f;

// The first five parts of the lower body: foot disc, foot cylinder, foot top, sine body and
// the disc on top of the body.
void appendFootAndBody(Group* group, const Vec& p, const Vec& x, const Vec& y, const Vec& z,
                       float r, float foot, float body, ColorMaterial* material) {
    const float top = static_cast<float>(static_cast<double>(foot) + body);
    group->append(new (std::nothrow) Disc(p, x, y, z, r, material));
    group->append(new (std::nothrow) Cylinder(p, x, y, z, r, foot, material));
    const Vec footTop = offset(p, x, y, z, 0, 0, foot);
    group->append(new (std::nothrow) Disc(footTop, x, y, z, r, material));
    group->append(new (std::nothrow) SineRevolution(footTop, x, y, z, static_cast<float>(0.75 * r),
                                                    r, body, material));
    group->append(new (std::nothrow) Disc(offset(p, x, y, z, 0, 0, top), x, y, z,
                                          static_cast<float>(0.85 * r), material));
}

}  // namespace

CompositePart::CompositePart(const Vec& position, const Vec& axisX, const Vec& axisY,
                             const Vec& axisZ, float r, float foot, float body, float neck,
                             ColorMaterial* material)
    : Group(position, axisX, axisY, axisZ), material(material) {
    appendFootAndBody(this, position, axisX, axisY, axisZ, r, foot, body, material);
    const Vec bodyTop =
        offset(position, axisX, axisY, axisZ, 0, 0, static_cast<double>(foot) + body);
    append(new (std::nothrow)
               RootRevolution(bodyTop, axisX, axisY, axisZ, static_cast<float>(0.85 * r),
                              static_cast<float>(0.25 * r), neck, material));
}

PieceModel::PieceModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                       ColorMaterial* material, float boundingRadius, float boundingHeight)
    : Group(position, axisX, axisY, axisZ),
      material(material),
      boundingRadius(boundingRadius),
      boundingHeight(boundingHeight),
      worldAxes(hasWorldAxes()) {
    // Nothing is reported unless the bounding cylinder's test passes.
    if (worldAxes) {
        setCullCylinder(boundingRadius, boundingHeight);
    } else {
        cull.kind = CullShape::none;
    }
}

namespace {

// A quick, conservative form of the bounding cylinder's first two tests, for a ray already in
// the local frame: true only for a ray whose line passes clearly farther than the radius from
// the axis, or that starts clearly outside and runs away. The margin dwarfs the rounding of
// the exact test, so no ray that test would let through is turned away here.
bool clearlyBeside(const Vec& o, const Vec& d, float radius) {
    const double reach = radius + 1e-3 * (1.0 + std::fabs(o.x) + std::fabs(o.y));
    const double across = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
    const double cross = static_cast<double>(o.x) * d.y - static_cast<double>(o.y) * d.x;
    if (cross * cross > reach * reach * across) return true;
    const double along = static_cast<double>(o.x) * d.x + static_cast<double>(o.y) * d.y;
    return along > 0.0 &&
           static_cast<double>(o.x) * o.x + static_cast<double>(o.y) * o.y > reach * reach;
}

}  // namespace

namespace {

// The heights, in the piece's frame, between which the parts' own tests can accept anything,
// worked out from the ray's stretch within the piece's bounding cylinder: a solid standing
// within the cylinder is hit only where the ray is within its wall, and a surface of
// revolution about the piece's axis searches only the heights of its own cylinder's two
// points, which lie as far along the ray as the distance from the origin to the point nearest
// the axis, one way or the other. Both are widened far beyond the rounding of those tests.
}  // namespace

struct PartStretch {
    double solidLow, solidHigh;
    double surfaceLow, surfaceHigh;
    // The ray's line passes at least solidBeyond from the axis as a solid's test sees it, and
    // surfaceBeyond as a surface's first test does.
    double solidBeyond, surfaceBeyond;
    // The origin's height and the direction's z in the piece's frame, 1 / dz (0 for a level
    // ray), and how far a solid's hit can stray from its heights.
    double oz, dz, invDz, solidMargin;
};

namespace {

void heightsAlong(double oz, double dz, double tA, double tB, double* low, double* high) {
    const double zA = oz + dz * tA;
    const double zB = oz + dz * tB;
    const double margin = cylinderCullMargin *
                          (1.0 + std::fabs(oz) + std::fabs(dz) * (std::fabs(tA) + std::fabs(tB)));
    *low = std::min(zA, zB) - margin;
    *high = std::max(zA, zB) + margin;
}

// What boundingCylinderTest(radius, height, o, d) answers, worked out in double precision: 1
// for true, 0 for false, -1 where its own roundings could decide either way (then only the
// test itself can tell). With an answer, *k holds the crossing's quantities as the exact
// arithmetic gives them, close to the test's own.
int boundingCylinderAnswer(double radius, double height, const Vec& o, const Vec& d,
                           CylinderCrossing* k) {
    const double ox = o.x, oy = o.y, oz = o.z, dx = d.x, dy = d.y, dz = d.z;
    const double c2 = dx * dx + dy * dy;
    if (!(c2 > 1e-30)) return -1;
    const double c = std::sqrt(c2);
    const double invC = 1.0 / c;
    const double across = std::fabs(ox) + std::fabs(oy);
    // The test's distance of the line from the axis strays by less than 1e-6 of across.
    const double m = std::fabs(oy * dx - ox * dy) * invC;
    const double slackM = 2e-6 * (1.0 + across);
    if (m > radius + slackM) return 0;
    if (!(m < radius - slackM)) return -1;
    // Its half chord then strays by less than 1e-3 of the sizes, its distances along the ray
    // by that over c, and its heights by that along dz.
    const double l = -(ox * dx + oy * dy) * invC;
    const double h = std::sqrt(radius * radius - m * m);
    const double t1 = (l - h) * invC;
    const double t2 = (l + h) * invC;
    const double slackH = 1e-3 * (1.0 + across + radius) + 1e-6 * across;
    const double slackT = slackH * invC + 1e-6 * (std::fabs(t1) + std::fabs(t2));
    if (t2 < -slackT) return 0;  // the wall lies behind the origin
    if (!(t2 > slackT)) return -1;
    const double z1 = oz + dz * t1;
    const double z2 = oz + dz * t2;
    const double slackZ =
        std::fabs(dz) * slackT +
        1e-6 * (1.0 + std::fabs(oz) + std::fabs(dz) * (std::fabs(t1) + std::fabs(t2)));
    const double zLow = std::min(z1, z2), zHigh = std::max(z1, z2);
    if (!std::isfinite(slackZ) || !std::isfinite(zLow + zHigh)) return -1;
    k->c = static_cast<float>(c);
    k->m = static_cast<float>(m);
    k->l = static_cast<float>(l);
    k->h = static_cast<float>(h);
    if (zHigh < -slackZ || zLow > height + slackZ) return 0;
    if (zHigh > slackZ && zLow < height - slackZ) return 1;
    return -1;
}

// From the quantities of the bounding cylinder's own test; false when the ray has too
// little horizontal speed to say anything.
bool stretchWithin(const Vec& o, const Vec& d, double radius, const CylinderCrossing& k,
                   PartStretch* s) {
    const double c = k.c, m = k.m, l = k.l;
    if (!(c > 1e-6)) return false;
    const double invC = 1.0 / c;
    const double oz = o.z, dz = d.z;
    const double across = std::fabs(o.x) + std::fabs(o.y);
    const double size = 1.0 + across + std::fabs(oz) + radius;
    s->solidBeyond = m - boxCullMargin * size;
    s->surfaceBeyond = m - cylinderCullMargin * size;

    // Solids: their tests stray from their surfaces by less than boxCullMargin of the size.
    const double solidReach = radius + boxCullMargin * size;
    if (m > solidReach) {
        s->solidLow = 1.0;
        s->solidHigh = -1.0;
    } else {
        const double h = std::sqrt(solidReach * solidReach - m * m);
        heightsAlong(oz, dz, (l - h) * invC, (l + h) * invC, &s->solidLow, &s->solidHigh);
    }

    // Surfaces: the unsigned distance to the nearest point, whose rounding near zero is that
    // of a square root of a difference.
    const double surfaceReach = radius * (1.0 + 1e-6) + cylinderCullMargin * size;
    const double mLow = std::max(0.0, m - cylinderCullMargin * size);
    if (mLow > surfaceReach) {
        s->surfaceLow = 1.0;
        s->surfaceHigh = -1.0;
    } else {
        const double h = std::sqrt(surfaceReach * surfaceReach - mLow * mLow);
        const double near = std::fabs(l);
        const double slack = 1e-3 * (1.0 + across);
        heightsAlong(oz, dz, (near - slack - h) * invC, (near + slack + h) * invC, &s->surfaceLow,
                     &s->surfaceHigh);
    }
    return std::isfinite(s->solidLow + s->solidHigh + s->surfaceLow + s->surfaceHigh);
}

}  // namespace

namespace {

// How far from the axis through centre any hit of the part can lie: infinite for a part whose
// kind is not known here.
double partReach(const SceneObject& part, const Vec& centre) {
    const double x = static_cast<double>(part.position.x) - centre.x;
    const double y = static_cast<double>(part.position.y) - centre.y;
    const double offset = std::sqrt(x * x + y * y);
    if (part.cull.kind == CullShape::box) return offset + part.cull.radius;
    if (part.cull.kind == CullShape::uprightSurface) {
        return offset + static_cast<const RevolutionSurface&>(part).boundingRadius;
    }
    if (part.cull.kind == CullShape::children) {
        double reach = 0.0;
        for (const SceneObject* child : static_cast<const Group&>(part).children) {
            reach = std::max(reach, partReach(*child, centre));
        }
        return reach;
    }
    if (const Box* box = dynamic_cast<const Box*>(&part)) {
        // A box of other axes, such as the knight's head: its half diagonal.
        const double hx = box->halfX, hy = box->halfY, hz = box->halfZ;
        double axes = 0.0;
        for (const Vec* a : {&box->axisX, &box->axisY, &box->axisZ}) {
            axes = std::max(axes, std::sqrt(static_cast<double>(a->dot(*a))));
        }
        return offset + axes * std::sqrt(hx * hx + hy * hy + hz * hz);
    }
    return 1e30;
}

}  // namespace

namespace {

// The heights above centre of the part's surfaces of revolution, widened into *low .. *high.
void surfaceHeights(const SceneObject& part, const Vec& centre, double* low, double* high) {
    if (part.cull.kind == CullShape::children) {
        for (const SceneObject* child : static_cast<const Group&>(part).children) {
            surfaceHeights(*child, centre, low, high);
        }
        return;
    }
    if (const auto* surface = dynamic_cast<const RevolutionSurface*>(&part)) {
        const double base = static_cast<double>(surface->position.z) - centre.z;
        *low = std::min(*low, base + std::min(surface->zMin, surface->zMax));
        *high = std::max(*high, base + std::max(surface->zMin, surface->zMax));
    }
}

}  // namespace

void PieceModel::partsComplete() {
    // Every part is in place: how far from the axis a hit can lie, and the heights from which
    // a ray makes a surface search from its origin.
    if (cull.kind != CullShape::uprightCylinder) return;
    double reach = boundingRadius;
    double low = 1e300, high = -1e300;
    for (const SceneObject* child : children) {
        reach = std::max(reach, partReach(*child, position));
        surfaceHeights(*child, position, &low, &high);
    }
    cull.reach = reach < 1e29 ? static_cast<float>(reach * (1.0 + 1e-6)) : 1e30f;
    if (low <= high) {
        cull.searchLow = static_cast<float>(low - 1e-3 * (1.0 + std::fabs(low)));
        cull.searchHigh = static_cast<float>(high + 1e-3 * (1.0 + std::fabs(high)));
    } else {
        cull.searchLow = 1e30f;  // no surface: no height searches from the origin
        cull.searchHigh = -1e30f;
    }
}

namespace {

// A part's kind, its heights in the piece's frame and how far from the axis its test can
// accept a point, for partMayHit: kind 0 for a part that is always tested.
int placeOf(const SceneObject& part, const Vec& centre, double boundingRadius, double* low,
            double* high, double* reach) {
    const CullShape& shape = part.cull;
    const double x = static_cast<double>(part.position.x) - centre.x;
    const double y = static_cast<double>(part.position.y) - centre.y;
    const double offset = std::sqrt(x * x + y * y);
    if (shape.kind == CullShape::box) {
        // A solid standing within the cylinder: the heights of its box.
        const double room = boundingRadius - shape.radius;
        if (!(room >= 0.0 && offset <= room)) return 0;
        *low = static_cast<double>(part.position.z) + shape.low[2] - centre.z;
        *high = static_cast<double>(part.position.z) + shape.high[2] - centre.z;
        *reach = offset + shape.radius;
        return 1;
    }
    if (shape.kind == CullShape::uprightSurface) {
        // A surface about the piece's own axis, no wider than the cylinder: its bounding
        // cylinder's test turns away a line that passes beyond it.
        const RevolutionSurface& surface = static_cast<const RevolutionSurface&>(part);
        if (surface.position.x != centre.x || surface.position.y != centre.y ||
            !(surface.boundingRadius <= boundingRadius)) {
            return 0;
        }
        const double base = static_cast<double>(surface.position.z) - centre.z;
        *low = base + surface.zMin;
        *high = base + surface.zMax;
        *reach = surface.boundingRadius;
        return 2;
    }
    return 0;
}

bool placeMeetsStretch(int kind, double low, double high, double reach,
                       const PartStretch& stretch) {
    if (kind == 1) {
        return high >= stretch.solidLow && low <= stretch.solidHigh && stretch.solidBeyond <= reach;
    }
    if (kind == 2) {
        return high >= stretch.surfaceLow && low <= stretch.surfaceHigh &&
               stretch.surfaceBeyond <= reach;
    }
    return true;
}

}  // namespace

bool PieceModel::partMayHit(const SceneObject& part, const PartStretch& stretch) const {
    double low = 0.0;
    double high = 0.0;
    double reach = 0.0;
    const int kind = placeOf(part, position, boundingRadius, &low, &high, &reach);
    return placeMeetsStretch(kind, low, high, reach, stretch);
}

void PieceModel::placeParts() {
    placesAt = sceneMoves;
    placeCount = 0;
    placedChildren = children.size();
    auto place = [&](SceneObject* part) {
        if (placeCount < 0) return;
        if (placeCount == kMaxPlaces) {
            placeCount = -1;  // too many to keep: partMayHit decides for each
            return;
        }
        PartPlace& p = places[placeCount++];
        p.part = part;
        p.low = 0.0;
        p.high = 0.0;
        p.reach = 0.0;
        p.kind = placeOf(*part, position, boundingRadius, &p.low, &p.high, &p.reach);
    };
    for (SceneObject* child : children) {
        if (child->cull.kind == CullShape::children) {
            for (SceneObject* part : static_cast<Group*>(child)->children) place(part);
        } else {
            place(child);
        }
    }
    int n = 0;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < placeCount; ++k) {
            if ((places[k].part->cull.kind == CullShape::box) == (round == 0)) solidsFirst[n++] = k;
        }
    }
}

bool PieceModel::partsPlaced() {
    if (placesAt != sceneMoves) placeParts();
    return placeCount >= 0 && placedChildren == children.size();
}

bool PieceModel::placedMayHit(const SceneObject& part, int index, const PartStretch& stretch) {
    if (placesAt != sceneMoves) placeParts();
    if (index < placeCount && places[index].part == &part) {
        const PartPlace& p = places[index];
        return placeMeetsStretch(p.kind, p.low, p.high, p.reach, stretch);
    }
    return partMayHit(part, stretch);
}

namespace {

// How far from its heights low .. high a hit of a part placed as kind can lie: a solid's lies
// within them up to the ray's solid margin, a surface's comes from a sample height within its
// own, up to the rounding of the samples and of the frames' heights.
double heightMargin(int kind, double low, double high, const PartStretch& ray) {
    return kind == 1 ? ray.solidMargin + boxCullMargin * (std::fabs(low) + std::fabs(high))
                     : 1e-5 * (1.0 + std::fabs(ray.oz) + std::fabs(low) + std::fabs(high));
}

// A distance along the ray below which the part, placed as kind between heights low and high,
// reports no hit; -1e300 where none can be told.
double partFrom(int kind, double low, double high, const PartStretch& ray) {
    if ((kind != 1 && kind != 2) || ray.invDz == 0.0) return -1e300;
    const double m = heightMargin(kind, low, high, ray);
    const double t = ((ray.invDz < 0.0 ? high + m : low - m) - ray.oz) * ray.invDz;
    return t - (kind == 1 ? boxCullMargin : 1e-5) * (1.0 + std::fabs(t));
}

// True when the part lies wholly behind the origin along the ray: every part reports only hits
// ahead of the origin (a surface searches only ahead of it).
bool partBehind(int kind, double low, double high, const PartStretch& ray) {
    if (kind != 1 && kind != 2) return false;
    const double m = heightMargin(kind, low, high, ray);
    return ray.dz > 0.0 ? high + m < ray.oz : (ray.dz < 0.0 && low - m > ray.oz);
}

}  // namespace

bool PieceModel::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                           Color* color, float* ambient, float* diffuse, float* specular) {
    // Turn away rays that pass beside the piece before any part is tested. The parts are
    // then tested in world terms, each through its own frame.
    Vec localOrigin;
    Vec localDir;
    const bool quick =
        worldAxes && shortcutsEnabled() && finiteRay(origin, dir) &&
        (finiteFloat(position.x) & finiteFloat(position.y) & finiteFloat(position.z));
    if (quick) {
        // The frame's matrix adds only zeros here, which turn a -0 into +0.
        localOrigin = origin.sub(position);
        if (clearlyBeside(localOrigin, dir, boundingRadius)) return false;
        localOrigin.set4(localOrigin.x + 0.0f, localOrigin.y + 0.0f, localOrigin.z + 0.0f,
                         localOrigin.w);
        localDir.set4(dir.x + 0.0f, dir.y + 0.0f, dir.z + 0.0f, dir.w);
    } else {
        localOrigin = toLocalPoint(origin);
        localDir = toLocalDir(dir);
    }
    CylinderCrossing crossing;
    const int answer = quick ? boundingCylinderAnswer(boundingRadius, boundingHeight, localOrigin,
                                                      localDir, &crossing)
                             : -1;
    if (answer == 0) return false;
    if (answer < 0 &&
        !boundingCylinderTest(boundingRadius, boundingHeight, localOrigin, localDir, &crossing)) {
        return false;
    }
    PartStretch stretch;
    if (!quick || !stretchWithin(localOrigin, localDir, boundingRadius, crossing, &stretch)) {
        return Group::intersect(origin, dir, hitPoint, normal, t, color, ambient, diffuse,
                                specular);
    }

    // Only parts whose heights the stretch reaches are tested; the lower body's own parts as
    // well, within its own candidate record.
    int tested = 0;  // the parts' order, the lower body's own counted in its place
    auto test = [&](SceneObject* part, Vec* p, Vec* n, float* ct, Color* c, float* a, float* d,
                    float* s) {
        return placedMayHit(*part, tested++, stretch) &&
               part->intersect(origin, dir, p, n, ct, c, a, d, s);
    };
    stretch.oz = localOrigin.z;
    stretch.dz = localDir.z;
    stretch.invDz = localDir.z != 0.0f ? 1.0 / localDir.z : 0.0;
    stretch.solidMargin =
        boxCullMargin * (1.0 + std::fabs(localOrigin.x) + std::fabs(localOrigin.y) +
                         std::fabs(localOrigin.z) + boundingRadius);
    if (shadowQuery) return anyPartHits(origin, dir, stretch);
    if (material != nullptr && partsPlaced()) {
        // Every part has the model's material and so writes a whole record with its hit. So
        // one record for all parts (the lower body's own in their place among them) reports
        // what the lower body's record of its own would, and the order of asking changes
        // nothing but the work, ties still going to the earlier part: a falling ray asks from
        // the top part down, a rising one from the foot up, and no part whose heights it
        // reaches only beyond the nearest hit found.
        NearestChild nearest;
        const bool falling = stretch.dz < 0.0;
        for (int n = 0; n < placeCount; ++n) {
            const int k = falling ? placeCount - 1 - n : n;
            const PartPlace& p = places[k];
            if (!placeMeetsStretch(p.kind, p.low, p.high, p.reach, stretch) ||
                partBehind(p.kind, p.low, p.high, stretch)) {
                continue;
            }
            if (nearest.anyTaken() &&
                partFrom(p.kind, p.low, p.high, stretch) > nearest.nearest()) {
                continue;
            }
            nearest.offerAt(
                p.part, k,
                [&](SceneObject* part, Vec* hp, Vec* n, float* ct, Color* c, float* a, float* d,
                    float* s) { return part->intersect(origin, dir, hp, n, ct, c, a, d, s); });
        }
        return nearest.report(hitPoint, normal, t, color, ambient, diffuse, specular);
    }
    return intersectEach(
        hitPoint, normal, t, color, ambient, diffuse, specular,
        [&](SceneObject* child, Vec* p, Vec* n, float* ct, Color* c, float* a, float* d, float* s) {
            if (child->cull.kind == CullShape::children) {
                return static_cast<Group*>(child)->intersectEach(p, n, ct, c, a, d, s, test);
            }
            return test(child, p, n, ct, c, a, d, s);
        });
}

bool PieceModel::anyPartHits(const Vec& origin, const Vec& dir, const PartStretch& stretch) {
    // The piece reports a hit exactly when some part, of the lower body or its own, reports
    // one nearer than 1e9; the solids first, whose tests cost least.
    Vec p;
    Vec n;
    Color c;
    float ct = 0.0f, a = 0.0f, d = 0.0f, s = 0.0f;
    if (partsPlaced()) {
        for (int k = 0; k < placeCount; ++k) {
            const PartPlace& place = places[solidsFirst[k]];
            if (placeMeetsStretch(place.kind, place.low, place.high, place.reach, stretch) &&
                !partBehind(place.kind, place.low, place.high, stretch) &&
                place.part->intersect(origin, dir, &p, &n, &ct, &c, &a, &d, &s) && ct < 1e9f) {
                return true;
            }
        }
        return false;
    }
    for (int round = 0; round < 2; ++round) {
        const bool solids = round == 0;
        int index = 0;
        auto hits = [&](SceneObject* part) {
            const int at = index++;
            return (part->cull.kind == CullShape::box) == solids &&
                   placedMayHit(*part, at, stretch) &&
                   part->intersect(origin, dir, &p, &n, &ct, &c, &a, &d, &s) && ct < 1e9f;
        };
        for (SceneObject* child : children) {
            if (child->cull.kind == CullShape::children) {
                for (SceneObject* part : static_cast<Group*>(child)->children) {
                    if (hits(part)) return true;
                }
            } else if (hits(child)) {
                return true;
            }
        }
    }
    return false;
}

PawnModel::PawnModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                     ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 1.8f, 6.0f) {
    const Vec& p = position;
    append(new (std::nothrow)
               CompositePart(p, axisX, axisY, axisZ, 1.6f, 0.5f, 1.0f, 2.5f, material));
    // The head sphere reaches down into the top of the neck.
    append(new (std::nothrow) Sphere(offset(p, axisX, axisY, axisZ, 0, 0, 4.7f), axisX, axisY,
                                     axisZ, 0.9f, material));
    partsComplete();
}

KnightModel::KnightModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                         ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 2.5f, 6.5f) {
    const Vec& p = position;
    const Vec& x = axisX;
    const Vec& y = axisY;
    const Vec& z = axisZ;
    // The lower body without its neck, as direct children.
    appendFootAndBody(this, p, x, y, z, 1.8f, 0.5f, 1.0f, material);
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0, 0, 3.5f), x, y, z, 0.5f, 1.0f, 2.5f, material));
    append(new (std::nothrow)
               Sphere(offset(p, x, y, z, 0.5f, 0.5f, 5.3f), x, y, z, 0.3f, material));
    append(new (std::nothrow)
               Sphere(offset(p, x, y, z, -0.5f, 0.5f, 5.3f), x, y, z, 0.3f, material));
    // The head box alone has axes of its own: axisY and axisZ turned about the x axis. Its
    // outer corners stick out of the bounding cylinder, which is not widened for them.
    const double cosA = std::cos(static_cast<double>(headTilt));
    const double sinA = std::sin(static_cast<double>(headTilt));
    append(new (std::nothrow) Box(offset(p, x, y, z, 0, 0.7f, 4.8f), x, turnAboutX(y, cosA, sinA),
                                  turnAboutX(z, cosA, sinA), 0.5f, 1.8f, 0.6f, material));
    partsComplete();
}

BishopModel::BishopModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                         ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 1.8f, 7.0f) {
    const Vec& p = position;
    const Vec& x = axisX;
    const Vec& y = axisY;
    const Vec& z = axisZ;
    append(new (std::nothrow) CompositePart(p, x, y, z, 1.8f, 0.5f, 1.0f, 3.0f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 4.5f), x, y, z, 1.2f,
                                                 0.75f, 0.5f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 5.0f), x, y, z, 1.1f,
                                                 0.75f, 1.3f, material));
    append(new (std::nothrow) ConeRevolution(offset(p, x, y, z, 0, 0, 6.3f), x, y, z, 0.75f, 0.0f,
                                             0.65f, material));
    partsComplete();
}

RookModel::RookModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                     ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 1.8f, 6.5f) {
    const Vec& p = position;
    const Vec& x = axisX;
    const Vec& y = axisY;
    const Vec& z = axisZ;
    append(new (std::nothrow) CompositePart(p, x, y, z, 1.8f, 0.5f, 1.0f, 3.5f, material));
    // The tower: an open cylinder closed by a disc at either end.
    append(new (std::nothrow) Disc(offset(p, x, y, z, 0, 0, 5.0f), x, y, z, 1.2f, material));
    append(new (std::nothrow)
               Cylinder(offset(p, x, y, z, 0, 0, 5.0f), x, y, z, 1.2f, 1.0f, material));
    append(new (std::nothrow) Disc(offset(p, x, y, z, 0, 0, 6.0f), x, y, z, 1.2f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0.9f, 0, 6.15f), x, y, z, 0.3f, 0.3f, 0.15f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, -0.9f, 0, 6.15f), x, y, z, 0.3f, 0.3f, 0.15f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0, 0.9f, 6.15f), x, y, z, 0.3f, 0.3f, 0.15f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0, -0.9f, 6.15f), x, y, z, 0.3f, 0.3f, 0.15f, material));
    partsComplete();
}

QueenModel::QueenModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                       ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 1.8f, 8.0f) {
    const Vec& p = position;
    const Vec& x = axisX;
    const Vec& y = axisY;
    const Vec& z = axisZ;
    append(new (std::nothrow) CompositePart(p, x, y, z, 1.8f, 0.5f, 1.0f, 4.0f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 5.5f), x, y, z, 0.9f,
                                                 0.7f, 0.3f, material));
    // The crown starts half a unit inside the widening cone below it.
    append(new (std::nothrow)
               ConeRevolution(offset(p, x, y, z, 0, 0, 5.8f), x, y, z, 0.7f, 0.9f, 1.0f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 6.3f), x, y, z, 0.9f,
                                                 0.0f, 1.0f, material));
    append(new (std::nothrow) Sphere(offset(p, x, y, z, 0, 0, 7.3f), x, y, z, 0.3f, material));
    partsComplete();
}

KingModel::KingModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                     ColorMaterial* material)
    : PieceModel(position, axisX, axisY, axisZ, material, 1.8f, 8.5f) {
    const Vec& p = position;
    const Vec& x = axisX;
    const Vec& y = axisY;
    const Vec& z = axisZ;
    append(new (std::nothrow) CompositePart(p, x, y, z, 1.8f, 0.5f, 1.0f, 4.0f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 5.5f), x, y, z, 1.0f,
                                                 0.8f, 0.3f, material));
    // The crown starts half a unit inside the widening cone below it.
    append(new (std::nothrow)
               ConeRevolution(offset(p, x, y, z, 0, 0, 5.8f), x, y, z, 0.8f, 1.0f, 1.0f, material));
    append(new (std::nothrow) ParabolaRevolution(offset(p, x, y, z, 0, 0, 6.3f), x, y, z, 1.0f,
                                                 0.0f, 1.0f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0, 0, 7.3f), x, y, z, 0.3f, 0.3f, 0.9f, material));
    append(new (std::nothrow)
               Box(offset(p, x, y, z, 0, 0, 7.7f), x, y, z, 0.3f, 0.6f, 0.2f, material));
    partsComplete();
}
