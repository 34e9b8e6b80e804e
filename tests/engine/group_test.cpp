/*
 * Checks how Group answers a ray by asking every child and keeping the nearest hit, and how moving
 * a group carries its descendants, using FixedHit children that report a fixed distance and count
 * calls and translations. Outputs starts each field at a sentinel so a test can tell whether the
 * group wrote it. The last two tests check SceneObject's own local coordinates and that moving a
 * solid leaves its axis matrix alone.
 */
#include "engine/group.h"

#include <gtest/gtest.h>

#include "printers.h"
#include "test_objects.h"

namespace {

struct Outputs {
    Vec point;
    Vec normal;
    float t = -1.0f;
    Color color = Color(1, 2, 3);
    float ambient = -1.0f, diffuse = -1.0f, specular = -1.0f;
};

// One ray from the world origin along +z, with every output routed into o.
bool run(Group& g, Outputs* o) {
    return g.intersect(Vec(0, 0, 0), Vec(0, 0, 1), &o->point, &o->normal, &o->t, &o->color,
                       &o->ambient, &o->diffuse, &o->specular);
}

// Position (1, 2, 3) gives setPosition and translate a non-zero start to measure from.
Group makeGroup() {
    return Group(Vec(1, 2, 3), worldX(), worldY(), worldZ());
}

TEST(Group, EmptyGroupMissesAndWritesNothing) {
    Group g = makeGroup();
    Outputs o;
    EXPECT_FALSE(run(g, &o));
    EXPECT_EQ(o.t, -1.0f);
    EXPECT_EQ(o.color, Color(1, 2, 3));
}

// The earlier of two equal distances is kept, so the comparison is strict, and all three children
// are still asked.
TEST(Group, NearestChildWinsAndTiesKeepTheEarlier) {
    Group g = makeGroup();
    auto* far = new FixedHit(5.0f, Color(10, 10, 10));
    auto* first = new FixedHit(2.0f, Color(20, 20, 20));
    auto* tie = new FixedHit(2.0f, Color(30, 30, 30));
    g.append(far);
    g.append(first);
    g.append(tie);
    Outputs o;
    ASSERT_TRUE(run(g, &o));
    EXPECT_EQ(o.t, 2.0f);
    EXPECT_EQ(o.color, Color(20, 20, 20));
    EXPECT_EQ(far->calls + first->calls + tie->calls, 3);
}

// Distance 1e9 is itself rejected, so the far limit is exclusive.
TEST(Group, HitsAtOrBeyondTheFarDistanceAreNeverTaken) {
    for (float t : {1e9f, 2e9f}) {
        Group g = makeGroup();
        g.append(new FixedHit(t));
        Outputs o;
        EXPECT_FALSE(run(g, &o)) << t;
        EXPECT_EQ(o.t, -1.0f);
    }
}

// The colour output is one record passed down the children in order: a child that writes no colour
// leaves what an earlier child put there.
TEST(Group, ChildWithoutColourInheritsTheRecord) {
    // Alone, it reports white: the record starts white.
    {
        Group g = makeGroup();
        auto* blank = new FixedHit(1.0f);
        blank->writesColor = false;
        g.append(blank);
        Outputs o;
        ASSERT_TRUE(run(g, &o));
        EXPECT_EQ(o.color, Color(255, 255, 255));
    }
    // After a farther child wrote a colour, it reports that colour.
    {
        Group g = makeGroup();
        g.append(new FixedHit(4.0f, Color(7, 8, 9)));
        auto* blank = new FixedHit(1.0f);
        blank->writesColor = false;
        g.append(blank);
        Outputs o;
        ASSERT_TRUE(run(g, &o));
        EXPECT_EQ(o.t, 1.0f);
        EXPECT_EQ(o.color, Color(7, 8, 9));
    }
}

TEST(Group, NullChildIsIgnored) {
    Group g = makeGroup();
    g.append(nullptr);
    EXPECT_TRUE(g.children.empty());
}

// The group goes from (1, 2, 3) to (4, 6, 3), a displacement of (3, 4, 0): the nested leaf (5, 5,
// 5) ends at (8, 9, 5), inner at (3, 4, 0) and direct (-1, 0, 2) at (2, 4, 2), each by a single
// translation.
TEST(Group, SetPositionMovesEveryDescendantByTheDisplacement) {
    Group g = makeGroup();
    auto* inner = new Group(Vec(0, 0, 0), worldX(), worldY(), worldZ());
    auto* leaf = new FixedHit(1.0f, Color(), Vec(5, 5, 5));
    inner->append(leaf);
    auto* direct = new FixedHit(1.0f, Color(), Vec(-1, 0, 2));
    g.append(inner);
    g.append(direct);
    Vec p;
    p.set5(4, 6, 3, 1, 42);
    g.setPosition(p);
    EXPECT_EQ(g.position.x, 4.0f);
    EXPECT_EQ(g.position.y, 6.0f);
    EXPECT_EQ(g.position.len, 42.0f);  // copied as given
    EXPECT_EQ(leaf->position.x, 8.0f);
    EXPECT_EQ(leaf->position.y, 9.0f);
    EXPECT_EQ(leaf->position.z, 5.0f);
    EXPECT_EQ(inner->position.x, 3.0f);
    EXPECT_EQ(direct->position.x, 2.0f);
    EXPECT_EQ(direct->position.y, 4.0f);
    EXPECT_EQ(leaf->translations, 1);
}

TEST(Group, TranslateMovesDescendantsButNotTheirAxes) {
    Group g = makeGroup();
    auto* leaf = new FixedHit(1.0f, Color(), Vec(1, 1, 1));
    // Whatever length() leaves in len, after translate the position's len reads 0 and w reads 1.
    leaf->position.length();
    g.append(leaf);
    const Matrix4 before = leaf->axisMatrix;
    g.translate(0, 0, 0.5f);
    EXPECT_EQ(g.position.z, 3.5f);
    EXPECT_EQ(leaf->position.z, 1.5f);
    EXPECT_EQ(leaf->position.len, 0.0f);
    EXPECT_EQ(leaf->position.w, 1.0f);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(leaf->axisMatrix.m[k], before.m[k]);
}

TEST(SceneObject, LocalCoordinates) {
    FixedHit world(1.0f, Color(), Vec(1, 1, 1));
    Vec a = world.toLocalPoint(Vec(5, 6, 7));
    EXPECT_EQ(a.x, 4.0f);
    EXPECT_EQ(a.y, 5.0f);
    EXPECT_EQ(a.z, 6.0f);

    FixedHit turned(1.0f, Color(), Vec(1, 1, 1));
    turned.axisX = Vec(0, 1, 0);
    turned.axisY = Vec(-1, 0, 0);
    turned.updateMatrix();
    // The offset from the position, (4, 5, 6), is spread over the axes as columns: 4 (0, 1, 0) + 5
    // (-1, 0, 0) + 6 (0, 0, 1) = (-5, 4, 6); updateMatrix rebuilds axisMatrix after the axes are
    // written.
    Vec b = turned.toLocalPoint(Vec(5, 6, 7));
    EXPECT_EQ(b.x, -5.0f);
    EXPECT_EQ(b.y, 4.0f);
    EXPECT_EQ(b.z, 6.0f);
}

TEST(SceneObject, MovingASolidLeavesItsMatrix) {
    FixedHit s(1.0f, Color(), Vec(1, 1, 1));
    s.axisX = Vec(0, 1, 0);
    s.updateMatrix();
    const Matrix4 m = s.axisMatrix;
    // Neither move touches axisMatrix; the position ends at the absolute value given to
    // setPosition.
    s.translate(1, 2, 3);
    s.setPosition(Vec(9, 9, 9));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(s.axisMatrix.m[k], m.m[k]);
    EXPECT_EQ(s.position.x, 9.0f);
}

}  // namespace
