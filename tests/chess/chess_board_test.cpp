/*
 * Checks the ChessBoard: 64 Box children laid out as an 8 by 8 grid of squares with alternating
 * woods, and a separate bounding box that is tested before any square. Rays go through shoot(),
 * which fills a Hit from the board's intersect outputs. Two fixtures tell hits apart:
 * colourByIndex gives each square a blue channel equal to its child index, and CountingSquare
 * wraps each child to count, or suppress, its intersect calls. The board keeps owning its
 * children, so the wrappers delete the squares they replace.
 */
#include "chess/chess_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess_set_support.h"
#include "engine/box.h"
#include "engine/material.h"
#include "printers.h"

namespace {

// The board of the static content, with two plain colours in place of the woods so that a
// hit tells which material it came from.
class BoardTest : public ::testing::Test {
  protected:
    ColorMaterial woodA{10, 20, 30, 0.8f, 0.8f, 0.1f};
    ColorMaterial woodB{40, 50, 60, 0.8f, 0.8f, 0.1f};
    // The last three numbers come back as each square's half sizes (2, 2, 0.2), so squares are 4
    // wide and the board spans -16 to 16 along x and y.
    ChessBoard board{Vec(0.0f, 0.0f, 0.0f),
                     Vec(1.0f, 0.0f, 0.0f),
                     Vec(0.0f, 1.0f, 0.0f),
                     Vec(0.0f, 0.0f, 1.0f),
                     2.0f,
                     2.0f,
                     0.2f,
                     &woodA,
                     &woodB};
    // One colour per square (blue = child index), for telling squares of one wood apart.
    std::vector<ColorMaterial> byIndex;

    // The first loop fills the vector completely before the second takes addresses, because
    // growing the vector afterwards would move the materials the squares point to.
    void colourByIndex() {
        for (int k = 0; k < 64; ++k) byIndex.emplace_back(k, 100, 200, 1.0f, 1.0f, 0.0f);
        for (int k = 0; k < 64; ++k) square(k)->material = &byIndex[k];
    }
    // dynamic_cast gives nullptr for a child that is not a Box, for example after CountingSquare
    // has wrapped it.
    Box* square(int k) { return dynamic_cast<Box*>(board.children[k]); }
};

// Counts the intersect calls of a square it wraps; when blind, reports no hit at all.
class CountingSquare : public SceneObject {
  public:
    // Copies the wrapped square's frame and takes ownership of inner, which the destructor
    // deletes.
    CountingSquare(SceneObject* inner, int* calls, bool blind)
        : SceneObject(inner->position, inner->axisX, inner->axisY, inner->axisZ),
          inner(inner),
          calls(calls),
          blind(blind) {}
    ~CountingSquare() override { delete inner; }
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override {
        // Counts even when blind, so a blind square still shows that it was asked.
        ++*calls;
        // When blind, the short circuit never calls inner, so none of the outputs is written.
        return !blind && inner->intersect(origin, dir, hitPoint, normal, t, color, ambient, diffuse,
                                          specular);
    }

  private:
    SceneObject* inner;
    int* calls;
    bool blind;
};

TEST_F(BoardTest, SquaresInColumnMajorOrderWithTheParityRule) {
    ASSERT_EQ(board.children.size(), 64u);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int k = 8 * i + j;
            SCOPED_TRACE("square i " + std::to_string(i) + " j " + std::to_string(j));
            Box* box = square(k);
            ASSERT_NE(box, nullptr);
            // For example i = 0 gives -14 and i = 7 gives 14, so centres are 4 apart and the
            // squares meet edge to edge.
            EXPECT_EQ(box->position.x, -14.0f + 4.0f * i);
            EXPECT_EQ(box->position.y, -14.0f + 4.0f * j);
            EXPECT_EQ(box->position.z, 0.0f);
            EXPECT_EQ(box->position.w, 1.0f);
            EXPECT_EQ(box->halfX, 2.0f);
            EXPECT_EQ(box->halfY, 2.0f);
            EXPECT_EQ(box->halfZ, 0.2f);
            // For example square (0, 0) is woodB and (0, 1) is woodA.
            EXPECT_EQ(box->material, (i + j) % 2 == 1 ? &woodA : &woodB);
        }
    }
}

TEST_F(BoardTest, CornerSquaresTakeTheirWood) {
    // Rank digit along x (i = rank - 1), file letter along y from a at y = 14 (j = 7 - file).
    struct Case {
        const char* name;
        int i, j;
        bool woodA;
    };
    // a1 is (0, 7), whose index sum 7 is odd, so woodA; h1 is (0, 0), even, so woodB.
    const Case cases[] = {
        {"a1", 0, 7, true}, {"h8", 7, 0, true}, {"h1", 0, 0, false}, {"a8", 7, 7, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(square(8 * c.i + c.j)->material, c.woodA ? &woodA : &woodB) << c.name;
    }
}

TEST_F(BoardTest, BoundingBoxEnclosesTheSquaresAndIsNoChild) {
    ASSERT_NE(board.boundingBox, nullptr);
    // 16 is eight squares times the half width 2.
    EXPECT_EQ(board.boundingBox->halfX, 16.0f);
    EXPECT_EQ(board.boundingBox->halfY, 16.0f);
    EXPECT_EQ(board.boundingBox->halfZ, 0.2f);
    EXPECT_EQ(board.boundingBox->position.x, 0.0f);
    EXPECT_EQ(board.boundingBox->position.z, 0.0f);
    EXPECT_EQ(board.boundingBox->material, &woodA);
    // Keeping the bounding box out of the children means it is never counted as a square.
    for (SceneObject* child : board.children) EXPECT_NE(child, board.boundingBox);
}

struct BoardRay {
    const char* name;
    Vec origin;
    Vec dir;
    int child;  // the square that gives the hit
    Vec point;
    Vec normal;
    float t;
};

TEST_F(BoardTest, RaysMeetTheNearestSquareFirstInChildOrder) {
    const BoardRay rays[] = {
        // The four middle squares share the corner at the same distance; child 27 (e4) is the
        // first of them.
        {"down through the centre", Vec(0, 0, 10), unit(0, 0, -1), 27, Vec(0, 0, 0.2f),
         Vec(0, 0, 1), 9.8f},
        {"up from below onto b1's bottom face", Vec(-13, 11, -5), unit(0, 0, 1), 6,
         Vec(-13, 11, -0.2f), Vec(0, 0, -1), 4.8f},
        {"low from the side into c1's side face", Vec(-30, 5, 0), unit(1, 0, 0), 5, Vec(-16, 5, 0),
         Vec(-1, 0, 0), 14.0f},
        {"slanted onto the top of square (6, 6)", Vec(0, 0, 10), unit(1, 1, -1), 54,
         Vec(9.8f, 9.8f, 0.2f), Vec(0, 0, 1), 16.974098f},
    };
    colourByIndex();
    for (const BoardRay& r : rays) {
        Hit hit;
        ASSERT_TRUE(shoot(board, r.origin, r.dir, &hit)) << r.name;
        // The blue channel set by colourByIndex is the index of the square that produced the hit.
        EXPECT_EQ(hit.color.blue, r.child) << r.name;
        EXPECT_NEAR(hit.point.x, r.point.x, 1e-5) << r.name;
        EXPECT_NEAR(hit.point.y, r.point.y, 1e-5) << r.name;
        EXPECT_NEAR(hit.point.z, r.point.z, 1e-5) << r.name;
        EXPECT_EQ(hit.normal.x, r.normal.x) << r.name;
        EXPECT_EQ(hit.normal.y, r.normal.y) << r.name;
        EXPECT_EQ(hit.normal.z, r.normal.z) << r.name;
        EXPECT_NEAR(hit.t, r.t, 1e-5) << r.name;
    }
}

TEST_F(BoardTest, CentreSquareIsE4InTheSecondWood) {
    Hit hit;
    ASSERT_TRUE(shoot(board, Vec(0, 0, 10), unit(0, 0, -1), &hit));
    EXPECT_EQ(hit.color, woodB.baseColor);
    EXPECT_EQ(square(27)->position.x, -2.0f);
    EXPECT_EQ(square(27)->position.y, -2.0f);
}

TEST_F(BoardTest, RayMissingTheBoundingBoxTestsNoSquare) {
    int calls = 0;
    for (SceneObject*& child : board.children) child = new CountingSquare(child, &calls, false);
    struct Case {
        const char* name;
        Vec origin;
        Vec dir;
        bool hits;
    };
    const Case cases[] = {
        {"level above the board", Vec(-30, 0, 5), unit(1, 0, 0), false},
        {"down beside the board", Vec(20, 20, 5), unit(0, 0, -1), false},
        {"down away from the board below it", Vec(0, 0, -5), unit(0, 0, -1), false},
        {"down onto the board", Vec(1, 1, 5), unit(0, 0, -1), true},
    };
    for (const Case& c : cases) {
        calls = 0;
        Hit hit;
        EXPECT_EQ(shoot(board, c.origin, c.dir, &hit), c.hits) << c.name;
        // 64 calls on a hit and none on a miss show that the bounding box decides whether the
        // squares are tested at all.
        EXPECT_EQ(calls, c.hits ? 64 : 0) << c.name;
        if (!c.hits) {
            EXPECT_EQ(hit.t, -999.0f) << c.name << ": nothing written";
        }
    }
}

TEST_F(BoardTest, BoundingBoxHitIsWrittenBeforeTheSquaresAreAsked) {
    int calls = 0;
    for (SceneObject*& child : board.children) child = new CountingSquare(child, &calls, true);
    Hit hit;
    // With every square blind there is no hit, yet t is 4.8 = 5 - 0.2, the top of the bounding
    // box, and the colour is woodA, the bounding box's material.
    EXPECT_FALSE(shoot(board, Vec(1, 1, 5), unit(0, 0, -1), &hit));
    EXPECT_EQ(calls, 64);
    EXPECT_NEAR(hit.t, 4.8f, 1e-6);
    EXPECT_EQ(hit.color, woodA.baseColor);
}

TEST_F(BoardTest, WithoutItsBoundingBoxTheBoardTestsItsSquares) {
    // What the board does when the bounding box could not be allocated.
    delete board.boundingBox;
    // With boundingBox set to nullptr, the board has to test its squares directly.
    board.boundingBox = nullptr;
    colourByIndex();
    Hit hit;
    ASSERT_TRUE(shoot(board, Vec(0, 0, 10), unit(0, 0, -1), &hit));
    EXPECT_EQ(hit.color.blue, 27);
    // This ray stays at z 5, above the squares, so it misses them even without the bounding box.
    EXPECT_FALSE(shoot(board, Vec(-30, 0, 5), unit(1, 0, 0), &hit));
}

}  // namespace
