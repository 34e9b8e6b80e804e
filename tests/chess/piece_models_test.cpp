/*
 * Checks the six chess piece models against a table of expected parts and against ray hits. Each
 * case builds its model away from the origin. `describe` turns every child into text, with offsets
 * taken from that place, so a whole part list compares as strings in table order. The same table
 * gives the foot radius and a gap height. Rays aim at the foot, down the hollow middle, into the
 * empty top of the bounding cylinder, and at a moved model. Separate knight tests cover the tilted
 * head box and the rays that only the bounding cylinder stops.
 */
#include "chess/piece_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chess/profiles.h"
#include "chess_set_support.h"
#include "engine/bounding_cylinder.h"
#include "engine/box.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/sphere.h"
#include "printers.h"

namespace {

const Vec worldX(1.0f, 0.0f, 0.0f);
const Vec worldY(0.0f, 1.0f, 0.0f);
const Vec worldZ(0.0f, 0.0f, 1.0f);
// Away from the origin, so that offsets from the model's position are really tested.
const Vec place(3.0f, -5.0f, 0.1f);

// One material shared by every case. The tests compare its address, except the foot test, which
// expects its base colour and a specular of 0.2 on the hit.
ColorMaterial pieceMaterial(240, 230, 230, 1.0f, 0.8f, 0.2f);

// Always passes three doubles; a format with fewer conversions leaves the extras unused. The
// result is cut to 95 characters by the buffer.
std::string fmt(const char* format, double a, double b = 0, double c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

// One part as "kind sizes @ offset from origin", sizes and offsets to four digits.
std::string describe(SceneObject* part, const Vec& origin) {
    const Vec& p = part->position;
    // The subtraction is done in double and printed with `%.4g`, so float noise such as 4.6999998
    // shows as 4.7 and matches the table text.
    const std::string at =
        fmt(" @%.4g,%.4g,%.4g", static_cast<double>(p.x) - origin.x,
            static_cast<double>(p.y) - origin.y, static_cast<double>(p.z) - origin.z);
    if (auto* s = dynamic_cast<Sphere*>(part)) return fmt("Sphere %.4g", s->radius) + at;
    if (auto* d = dynamic_cast<Disc*>(part)) return fmt("Disc %.4g", d->radius) + at;
    if (auto* c = dynamic_cast<Cylinder*>(part))
        return fmt("Cylinder %.4g h%.4g", c->radius, c->height) + at;
    if (auto* b = dynamic_cast<Box*>(part))
        return fmt("Box %.4g,%.4g,%.4g", b->halfX, b->halfY, b->halfZ) + at;
    // Printed as lowest radius, bounding radius and height. For the pawn base, midRadius 1.2 minus
    // amplitude 0.4 gives 0.8.
    if (auto* s = dynamic_cast<SineRevolution*>(part))
        return fmt("Sine %.4g-%.4g h%.4g", s->midRadius - s->amplitude, s->boundingRadius,
                   s->zMax) +
               at;
    // Printed as bottom and top radius. For bottom 1.53 and halfSpan 0.54, the top is 1.53 − 1.08
    // = 0.45.
    if (auto* r = dynamic_cast<RootRevolution*>(part))
        return fmt("Root %.4g-%.4g h%.4g", r->bottomRadius, r->bottomRadius - 2 * r->halfSpan,
                   r->zMax) +
               at;
    if (auto* q = dynamic_cast<ParabolaRevolution*>(part))
        return fmt("Parabola %.4g/%.4g h%.4g", q->boundingRadius, q->endRadius, q->zMax) + at;
    if (auto* c = dynamic_cast<ConeRevolution*>(part)) {
        // The top radius back from the taper, with its rounding left out.
        const double top = c->bottomRadius - static_cast<double>(c->taper) * c->zMax;
        // For the bishop tip, 0.75 − 1.1538462 × 0.65 comes out a few millionths off zero, which
        // would print as a tiny nonzero number instead of 0.
        return fmt("Cone %.4g-%.4g h%.4g", c->bottomRadius, std::fabs(top) < 1e-6 ? 0.0 : top,
                   c->zMax) +
               at;
    }
    // Children are described with the same origin, so their offsets are relative to the model's
    // place, not to the composite's own position.
    if (auto* g = dynamic_cast<CompositePart*>(part)) {
        std::string s = "Composite" + at + " [";
        for (SceneObject* inner : g->children) s += " " + describe(inner, origin) + ";";
        return s + " ]";
    }
    // Any other kind prints as "unknown", so it can never match a table entry and shows up in the
    // failure message.
    return "unknown" + at;
}

// All four profile kinds are caught through their common `RevolutionSurface` base. Other kinds
// give null, which fails the material check.
ColorMaterial* materialOf(SceneObject* part) {
    if (auto* s = dynamic_cast<Sphere*>(part)) return s->material;
    if (auto* d = dynamic_cast<Disc*>(part)) return d->material;
    if (auto* c = dynamic_cast<Cylinder*>(part)) return c->material;
    if (auto* b = dynamic_cast<Box*>(part)) return b->material;
    if (auto* r = dynamic_cast<RevolutionSurface*>(part)) return r->material;
    if (auto* g = dynamic_cast<CompositePart*>(part)) return g->material;
    return nullptr;
}

// Every descendant of group, parents before their children.
void collect(Group* group, std::vector<SceneObject*>* out) {
    // Each part is pushed before recursing into it. For the knight, whose nine parts are all
    // direct children, this puts the head at index 8.
    for (SceneObject* part : group->children) {
        out->push_back(part);
        if (auto* inner = dynamic_cast<Group*>(part)) collect(inner, out);
    }
}

// The turned base shared by every piece but the knight. From the bottom up: foot disc and cylinder
// of radius r up to 0.5, a disc and a sine bulge from 0.75r to r, then at 1.5 a disc and a root
// neck narrowing from 0.85r to 0.25r. For r 1.8 this gives 1.35, 1.53 and 0.45. The neck height is
// formatted on its own because `fmt` takes at most three values.
std::string lowerBody(double r, double neck) {
    const std::string n = fmt("%.4g", neck);
    return "Composite @0,0,0 [ " + fmt("Disc %.4g @0,0,0; Cylinder %.4g h0.5 @0,0,0; ", r, r) +
           fmt("Disc %.4g @0,0,0.5; Sine %.4g-%.4g h1 @0,0,0.5; ", r, 0.75 * r, r) +
           fmt("Disc %.4g @0,0,1.5; Root %.4g-%.4g", 0.85 * r, 0.85 * r, 0.25 * r) + " h" + n +
           " @0,0,1.5; ]";
}

// One row per piece. `make` returns a raw pointer that the fixture takes ownership of.
// `footRadius` is where a ray at height 0.25 should meet the piece.
struct ModelCase {
    const char* name;
    std::function<PieceModel*(const Vec&, ColorMaterial*)> make;
    float boundingRadius;
    float boundingHeight;
    float footRadius;
    float gapHeight;  // inside the bounding cylinder, above every part
    std::vector<std::string> parts;
};

std::vector<ModelCase> modelCases() {
    return {
        {"pawn",
         [](const Vec& p, ColorMaterial* m) { return new PawnModel(p, worldX, worldY, worldZ, m); },
         1.8f,
         6.0f,
         1.6f,
         5.8f,
         {lowerBody(1.6, 2.5), "Sphere 0.9 @0,0,4.7"}},
        {"knight",
         [](const Vec& p, ColorMaterial* m) {
             return new KnightModel(p, worldX, worldY, worldZ, m);
         },
         2.5f,
         6.5f,
         1.8f,
         6.4f,
         {"Disc 1.8 @0,0,0", "Cylinder 1.8 h0.5 @0,0,0", "Disc 1.8 @0,0,0.5",
          "Sine 1.35-1.8 h1 @0,0,0.5", "Disc 1.53 @0,0,1.5", "Box 0.5,1,2.5 @0,0,3.5",
          "Sphere 0.3 @0.5,0.5,5.3", "Sphere 0.3 @-0.5,0.5,5.3", "Box 0.5,1.8,0.6 @0,0.7,4.8"}},
        {"bishop",
         [](const Vec& p, ColorMaterial* m) {
             return new BishopModel(p, worldX, worldY, worldZ, m);
         },
         1.8f,
         7.0f,
         1.8f,
         6.98f,
         {lowerBody(1.8, 3.0), "Parabola 1.2/0.75 h0.5 @0,0,4.5", "Parabola 1.1/0.75 h1.3 @0,0,5",
          "Cone 0.75-0 h0.65 @0,0,6.3"}},
        {"rook",
         [](const Vec& p, ColorMaterial* m) { return new RookModel(p, worldX, worldY, worldZ, m); },
         1.8f,
         6.5f,
         1.8f,
         6.4f,
         {lowerBody(1.8, 3.5), "Disc 1.2 @0,0,5", "Cylinder 1.2 h1 @0,0,5", "Disc 1.2 @0,0,6",
          "Box 0.3,0.3,0.15 @0.9,0,6.15", "Box 0.3,0.3,0.15 @-0.9,0,6.15",
          "Box 0.3,0.3,0.15 @0,0.9,6.15", "Box 0.3,0.3,0.15 @0,-0.9,6.15"}},
        {"queen",
         [](const Vec& p, ColorMaterial* m) {
             return new QueenModel(p, worldX, worldY, worldZ, m);
         },
         1.8f,
         8.0f,
         1.8f,
         7.8f,
         {lowerBody(1.8, 4.0), "Parabola 0.9/0.7 h0.3 @0,0,5.5", "Cone 0.7-0.9 h1 @0,0,5.8",
          "Parabola 0.9/0 h1 @0,0,6.3", "Sphere 0.3 @0,0,7.3"}},
        {"king",
         [](const Vec& p, ColorMaterial* m) { return new KingModel(p, worldX, worldY, worldZ, m); },
         1.8f,
         8.5f,
         1.8f,
         8.35f,
         {lowerBody(1.8, 4.0), "Parabola 1/0.8 h0.3 @0,0,5.5", "Cone 0.8-1 h1 @0,0,5.8",
          "Parabola 1/0 h1 @0,0,6.3", "Box 0.3,0.3,0.9 @0,0,7.3", "Box 0.3,0.6,0.2 @0,0,7.7"}},
    };
}

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class Models : public ::testing::TestWithParam<ModelCase> {
  protected:
    // Built anew for each test from the current row, at `place`, and deleted by the `unique_ptr`
    // when the test ends.
    std::unique_ptr<PieceModel> model{GetParam().make(place, &pieceMaterial)};
};

TEST_P(Models, PartsInTableOrderAtTheirPlaces) {
    const ModelCase& c = GetParam();
    // Exact float comparisons: these values are expected to be stored as given, not computed.
    EXPECT_EQ(model->boundingRadius, c.boundingRadius);
    EXPECT_EQ(model->boundingHeight, c.boundingHeight);
    EXPECT_EQ(model->material, &pieceMaterial);
    // `ASSERT` stops the test before the loop could index past the shorter of the two lists.
    ASSERT_EQ(model->children.size(), c.parts.size());
    for (size_t k = 0; k < c.parts.size(); ++k) {
        EXPECT_EQ(describe(model->children[k], place), c.parts[k]) << "part " << k + 1;
    }
}

bool same(const Vec& a, const Vec& b) {
    // Exact comparison of all four components, including `w`.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST_P(Models, EveryPartHasTheMaterialAndTheWorldAxes) {
    std::vector<SceneObject*> parts;
    collect(model.get(), &parts);
    const bool knight = std::string(GetParam().name) == "knight";
    for (size_t k = 0; k < parts.size(); ++k) {
        SceneObject* part = parts[k];
        EXPECT_EQ(materialOf(part), &pieceMaterial) << describe(part, place);
        // The knight's head box has rotated axes, so its axes are checked in
        // `HeadBoxIsTiltedAboutTheXAxis` instead. It still must carry the material.
        if (knight && k == 8) continue;  // the tilted head, tested on its own
        EXPECT_TRUE(same(part->axisX, worldX) && same(part->axisY, worldY) &&
                    same(part->axisZ, worldZ))
            << describe(part, place);
    }
}

TEST_P(Models, HorizontalRayHitsTheFoot) {
    const ModelCase& c = GetParam();
    Hit hit;
    // Starts 20 units left of the axis at height 0.25, inside the foot cylinder that spans 0 to
    // 0.5. For the pawn the hit is at t = 20 − 1.6 = 18.4, with the normal facing back along −x.
    ASSERT_TRUE(shoot(*model, Vec(place.x - 20.0f, place.y, place.z + 0.25f), unit(1, 0, 0), &hit));
    EXPECT_NEAR(hit.t, 20.0f - c.footRadius, 1e-5);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6);
    EXPECT_EQ(hit.color, pieceMaterial.baseColor);
    EXPECT_EQ(hit.specular, 0.2f);
}

TEST_P(Models, VerticalRaysThroughTheMiddleMiss) {
    Hit hit;
    EXPECT_FALSE(shoot(*model, Vec(place.x, place.y, 20.0f), unit(0, 0, -1), &hit));
    EXPECT_FALSE(shoot(*model, Vec(place.x, place.y, -5.0f), unit(0, 0, 1), &hit));
    EXPECT_FALSE(shoot(*model, Vec(place.x + 0.5f, place.y, 20.0f), unit(0, 0, -1), &hit));
    // A fresh `Hit` holds −999 in `t`; it still holding that after three misses shows a missing
    // `shoot` does not write to it.
    EXPECT_EQ(hit.t, -999.0f) << "nothing written";
}

TEST_P(Models, RayInsideTheBoundingCylinderAboveThePartsMisses) {
    const ModelCase& c = GetParam();
    // The height lies inside the bounding cylinder but above every part. For the pawn, 5.8 is
    // above the sphere top of 4.7 + 0.9 = 5.6 and below the bound of 6. The assertion makes sure
    // the miss below comes from the parts and not the bound.
    const Vec origin(place.x - 20.0f, place.y, place.z + c.gapHeight);
    const Vec dir = unit(1, 0, 0);
    ASSERT_TRUE(boundingCylinderTest(c.boundingRadius, c.boundingHeight,
                                     model->toLocalPoint(origin), model->toLocalDir(dir)));
    Hit hit;
    EXPECT_FALSE(shoot(*model, origin, dir, &hit));
}

TEST_P(Models, MovedModelIsHitWhereItStands) {
    const ModelCase& c = GetParam();
    // The foot now spans 0.5 to 1.0 above `place.z`, so the old ray at 0.25 passes under it. A ray
    // at 0.75 meets it 4 units farther, at 24 − footRadius.
    model->translate(4.0f, 0.0f, 0.5f);
    const Vec dir = unit(1, 0, 0);
    Hit hit;
    EXPECT_FALSE(shoot(*model, Vec(place.x - 20.0f, place.y, place.z + 0.25f), dir, &hit));
    ASSERT_TRUE(shoot(*model, Vec(place.x - 20.0f, place.y, place.z + 0.75f), dir, &hit));
    EXPECT_NEAR(hit.t, 24.0f - c.footRadius, 1e-5);
    // `setPosition` is absolute, not added to the earlier move. The ray at 0.35 is again 0.25
    // above the new base and 20 units away.
    model->setPosition(Vec(-10.0f, 6.0f, 0.1f));
    ASSERT_TRUE(shoot(*model, Vec(-30.0f, 6.0f, 0.35f), dir, &hit));
    EXPECT_NEAR(hit.t, 20.0f - c.footRadius, 1e-4);
}

// Names each instance after its piece, so results read as `SixPieces/Models.Test/pawn`.
INSTANTIATE_TEST_SUITE_P(SixPieces, Models, ::testing::ValuesIn(modelCases()),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Knight, HeadBoxIsTiltedAboutTheXAxis) {
    KnightModel knight(place, worldX, worldY, worldZ, &pieceMaterial);
    ASSERT_EQ(knight.children.size(), 9u);
    SceneObject* head = knight.children[8];
    ASSERT_NE(dynamic_cast<Box*>(head), nullptr);
    struct Axis {
        const char* name;
        const Vec& got;
        float x, y, z;
    };
    // The x axis stays the world x; y and z turn within the y–z plane, each of unit length and at
    // right angles to each other.
    const Axis axes[] = {{"x", head->axisX, 1.0f, 0.0f, 0.0f},
                         {"y", head->axisY, 0.0f, 0.8660254f, 0.5f},
                         {"z", head->axisZ, 0.0f, -0.5f, 0.8660254f}};
    for (const Axis& a : axes) {
        EXPECT_NEAR(a.got.x, a.x, 1e-7) << a.name;
        EXPECT_NEAR(a.got.y, a.y, 1e-7) << a.name;
        EXPECT_NEAR(a.got.z, a.z, 1e-7) << a.name;
        EXPECT_EQ(a.got.w, 1.0f) << a.name;
        EXPECT_EQ(a.got.len, 0.0f) << a.name;
    }
}

TEST(Knight, HeadCornerBeyondTheBoundingRadiusIsTurnedAway) {
    // A box takes world offsets into its frame as the row vector times the matrix whose rows
    // are its axes, so the head's long side runs along (0, 0.866, -0.5) in the world: its
    // front corners, at y 2.56 and z 4.42 above the model, reach about 2.6 from the axis. A
    // ray 2.53 from the axis meets the head box there but misses the bounding cylinder of
    // radius 2.5.
    KnightModel knight(place, worldX, worldY, worldZ, &pieceMaterial);
    const Vec origin(place.x - 20.0f, place.y + 2.53f, place.z + 4.4f);
    const Vec dir = unit(1, 0, 0);
    Hit hit;
    // The same ray meets the head when it is shot alone but misses the whole knight, so the
    // model's bounding cylinder is tested before its children.
    EXPECT_TRUE(shoot(*knight.children[8], origin, dir, &hit)) << "the head box alone";
    EXPECT_FALSE(shoot(knight, origin, dir, &hit));
    // Just inside the bounding radius the head is seen.
    const Vec inside(place.x - 20.0f, place.y + 2.45f, place.z + 4.4f);
    ASSERT_TRUE(shoot(knight, inside, dir, &hit));
    // The head only turns about x, so its face toward the ray keeps a normal of exactly −1 in x.
    EXPECT_EQ(hit.normal.x, -1.0f);
}

TEST(Knight, LowRayBesideTheFootMeetsOnlyTheBoundingCylinder) {
    KnightModel knight(place, worldX, worldY, worldZ, &pieceMaterial);
    // 2.2 from the axis and 0.3 up: within the bounding radius 2.5, outside the foot radius 1.8,
    // and far below the head. The ray enters the bound yet meets no part.
    const Vec origin(place.x - 20.0f, place.y + 2.2f, place.z + 0.3f);
    const Vec dir = unit(1, 0, 0);
    ASSERT_TRUE(
        boundingCylinderTest(2.5f, 6.5f, knight.toLocalPoint(origin), knight.toLocalDir(dir)));
    Hit hit;
    EXPECT_FALSE(shoot(knight, origin, dir, &hit));
}

}  // namespace
