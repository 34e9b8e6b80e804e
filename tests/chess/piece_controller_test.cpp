/*
 * Tests one piece controller stepped the way the game steps it, then the per-square controller
 * classes. The harness owns two blackboards and an empty group as the model; step() runs update
 * and then copies the next board over the current one, so a piece only ever sees posts from the
 * step before. post() spends the first update, which only enters the scene, and then posts FROM
 * and TO so that the next step takes the move. The scene and pawnModels are globals: each fixture
 * test resets the scene, and the per-square test clears pawnModels at its end, which the test
 * after it asserts.
 */
#include "chess/piece_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chess/scene_content.h"
#include "chess/squares.h"
#include "engine/group.h"
#include "printers.h"

namespace {

// One controller with its own two boards, stepped as the game steps it: update, then the
// current board becomes a copy of the next one. The model is an empty group, which moves
// like any piece and costs nothing.
class ControllerHarness : public ::testing::Test {
  protected:
    Blackboard current, next;
    // Placed on e2's centre (-10, -2) at the pieces' height 0.1, matching the square SetUp gives
    // the piece.
    Group model{Vec(-10.0f, -2.0f, 0.1f), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
    PieceController piece;

    void SetUp() override {
        // The first update adds the model to chessScene, so counts of scene objects are only
        // meaningful on an empty scene.
        chessScene.reset();
        piece.current = &current;
        piece.next = &next;
        piece.model = &model;
        piece.square = "e2";
    }
    void TearDown() override { chessScene.reset(); }

    // Update before the copy: the piece reads current and writes next, so copying first would show
    // it its own writes on the same step.
    void step() {
        piece.update();
        current = next;
    }
    // Puts the piece on `from` and posts the move, as the referee would have on the step
    // before; the first update (entering the scene) is done.
    void post(const std::string& from, const std::string& to) {
        // Set before the first frame so the move posted next names the piece's own square.
        piece.square = from;
        step();  // first frame
        next.set("FROM", from);
        next.set("TO", to);
        // The piece reads its moves from current, so the post must be copied there before the step
        // that takes it.
        current = next;
    }
};

TEST(PieceControllerFields, StartValues) {
    PieceController c;
    EXPECT_EQ(c.current, nullptr);
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(c.model, nullptr);
    EXPECT_EQ(c.square, "");
    EXPECT_EQ(c.target, "");
    EXPECT_TRUE(c.firstFrame);
    EXPECT_FALSE(c.moving);
    EXPECT_FALSE(c.jumper);
    EXPECT_FALSE(c.captured);
    EXPECT_EQ(c.speed, 20.0f);
    EXPECT_EQ(c.frames, 0);
    EXPECT_EQ(c.counter, 0);
    EXPECT_EQ(c.startDelay, 0);
    // Frame counts below follow from these two values: distance / speed * framesPerSecond,
    // truncated.
    EXPECT_EQ(framesPerSecond, 48.0f);
}

TEST_F(ControllerHarness, FirstUpdateOnlyEntersTheScene) {
    // The keys are left untouched by this update, as the check after it shows.
    next.set("FROM", "e2");  // even a move for it is not taken on the first step
    next.set("TO", "e4");
    current = next;
    piece.update();
    ASSERT_EQ(chessScene.objects.size(), 1u);
    EXPECT_EQ(chessScene.objects[0], &model);
    EXPECT_FALSE(piece.firstFrame);
    EXPECT_FALSE(piece.moving);
    EXPECT_EQ(next.get("FROM"), "e2");
    piece.update();  // the second update takes it and adds nothing more
    EXPECT_TRUE(piece.moving);
    EXPECT_EQ(chessScene.objects.size(), 1u);
}

struct MoveCase {
    const char* from;
    const char* to;
    int frames;
    const char* why;
};

// Squares are 4 units apart, so e2-e4 is 8 units: 8 / 20 * 48 = 19.2, truncated to 19; d1-h5 is 4
// * 4 * sqrt(2), about 22.63, giving 54.3 and so 54.
const MoveCase moveCases[] = {
    {"e2", "e3", 9, "one square straight"},
    {"e2", "e4", 19, "two squares straight (e2-e4, e7-e5)"},
    {"e2", "d3", 13, "one square diagonally"},
    {"b1", "c3", 21, "a knight's move"},
    {"f1", "c4", 40, "three squares diagonally (f1-c4, f8-c5)"},
    {"d1", "h5", 54, "four squares diagonally (d1-h5)"},
    {"a1", "a6", 48, "five squares straight: exactly 48.0 before truncation"},
    {"d7", "d6", 9, "d7-d6"},
    {"h5", "f7", 27, "h5-f7: the capture"},
};

TEST_F(ControllerHarness, MoveRhythmFrameCountsAndArrival) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + ": " + c.why);
        chessScene.reset();
        current.clear();
        next.clear();
        // A fresh controller has null board and model pointers, so they are set again right after.
        piece = PieceController();
        piece.current = &current;
        piece.next = &next;
        piece.model = &model;
        float fx, fy, fz, tx, ty, tz;
        squarePosition(c.from, &fx, &fy, &fz);
        squarePosition(c.to, &tx, &ty, &tz);
        // The model starts on the centre of the from square, so travel ends exactly on the to
        // square's centre.
        model.setPosition(Vec(fx, fy, 0.1f));
        post(c.from, c.to);

        // The start: both keys cleared in the next board, the delay set.
        step();
        EXPECT_TRUE(piece.moving);
        EXPECT_EQ(piece.frames, c.frames);
        EXPECT_EQ(piece.counter, 0);
        // 24 waiting updates, half a second at 48 frames per second, before the model moves.
        EXPECT_EQ(piece.startDelay, 24);
        EXPECT_EQ(piece.target, c.to);
        EXPECT_EQ(next.get("FROM"), "");
        EXPECT_EQ(next.get("TO"), "");
        EXPECT_EQ(model.position.x, fx);

        // 24 waiting updates without movement.
        for (int i = 0; i < 24; ++i) step();
        EXPECT_EQ(piece.startDelay, 0);
        EXPECT_EQ(model.position.x, fx);
        EXPECT_EQ(model.position.y, fy);

        // frames travel updates; "NEXTMOVE" only on the last.
        for (int i = 1; i <= c.frames; ++i) {
            step();
            EXPECT_EQ(piece.moving, i < c.frames) << "travel frame " << i;
            EXPECT_EQ(next.count("NEXTMOVE"), i < c.frames ? 0u : 1u) << "travel frame " << i;
        }
        EXPECT_EQ(next.get("NEXTMOVE"), "Yes");
        EXPECT_EQ(piece.square, c.to);
        EXPECT_NEAR(model.position.x, tx, 1e-4);
        EXPECT_NEAR(model.position.y, ty, 1e-4);
        EXPECT_EQ(model.position.z, 0.1f);  // not jumping: the height never changes

        // Idle again: a stale "Yes" and empty keys move nothing.
        const Vec at = model.position;
        for (int i = 0; i < 5; ++i) step();
        EXPECT_FALSE(piece.moving);
        EXPECT_EQ(model.position.x, at.x);
        EXPECT_EQ(model.position.y, at.y);
    }
}

TEST_F(ControllerHarness, KnightJumpsOnAParabola) {
    piece.jumper = true;
    model.setPosition(Vec(-14.0f, 10.0f, 0.1f));
    post("b1", "c3");
    // One update starts the move and 24 more wait; the 21 frames of b1-c3 follow.
    for (int i = 0; i < 25; ++i) step();  // start and wait
    ASSERT_EQ(piece.frames, 21);
    std::vector<float> heights;
    for (int i = 0; i < 21; ++i) {
        step();
        heights.push_back(model.position.z - 0.1f);
    }
    // After k frames: 32 k (21 - k) / 441.
    EXPECT_NEAR(heights[9], 32.0 * 10 * 11 / 441, 1e-4);
    EXPECT_NEAR(heights[10], 32.0 * 10 * 11 / 441, 1e-4);
    EXPECT_NEAR(heights[0], 32.0 * 20 / 441, 1e-5);
    EXPECT_NEAR(heights[20], 0.0, 1e-5);
    EXPECT_EQ(piece.square, "c3");
    EXPECT_NEAR(model.position.x, -6.0f, 1e-4);
    EXPECT_NEAR(model.position.y, 6.0f, 1e-4);
}

TEST_F(ControllerHarness, CapturedPieceRisesForTheRestOfTheGame) {
    piece.square = "f7";
    model.setPosition(Vec(10.0f, -6.0f, 0.1f));
    step();  // first frame
    // The move names another piece's FROM but this piece's square as TO, which makes it the
    // captured one.
    next.set("FROM", "h5");
    next.set("TO", "f7");
    current = next;
    const Blackboard before = next;
    step();
    EXPECT_TRUE(piece.captured);
    EXPECT_EQ(piece.square, "sky");
    EXPECT_FALSE(piece.moving);
    EXPECT_EQ(next, before);            // a capture writes nothing
    EXPECT_EQ(model.position.z, 0.1f);  // rises from the next step on
    for (int i = 1; i <= 51; ++i) step();
    // It rises 1/6 per step: after 51 steps 8.5 above 0.1, while x and y stay put.
    EXPECT_NEAR(model.position.z, 0.1 + 51.0 / 6.0, 1e-4);
    EXPECT_EQ(model.position.x, 10.0f);
    EXPECT_EQ(model.position.y, -6.0f);
}

TEST_F(ControllerHarness, UnnamedPieceStaysIdle) {
    // None of these FROM values equals "e2" exactly: empty, another square, upper case, and "sky".
    const char* const posts[][2] = {{"", ""}, {"e3", "e4"}, {"E2", "e2x"}, {"sky", "sky"}};
    for (const auto& p : posts) {
        SCOPED_TRACE(std::string("FROM \"") + p[0] + "\" TO \"" + p[1] + "\"");
        current.clear();
        next.clear();
        piece = PieceController();
        piece.current = &current;
        piece.next = &next;
        piece.model = &model;
        model.setPosition(Vec(-10.0f, -2.0f, 0.1f));
        // An empty TO here is overwritten by each case's post before any move is taken.
        post("e2", "");
        next.set("FROM", p[0]);
        next.set("TO", p[1]);
        current = next;
        for (int i = 0; i < 40; ++i) step();
        EXPECT_FALSE(piece.moving);
        EXPECT_FALSE(piece.captured);
        EXPECT_EQ(piece.square, "e2");
        EXPECT_EQ(model.position.x, -10.0f);
        EXPECT_EQ(model.position.z, 0.1f);
    }
}

TEST_F(ControllerHarness, MoveOntoItsOwnCentreArrivesWithoutMoving) {
    // No travel frames: it arrives on its first travel step and never divides by zero.
    post("e2", "e2");
    step();
    EXPECT_EQ(piece.frames, 0);
    EXPECT_EQ(piece.dx, 0.0f);
    EXPECT_EQ(piece.dz, 0.0f);
    // After the start and the 24-update wait the piece still counts as moving.
    for (int i = 0; i < 24; ++i) step();
    EXPECT_TRUE(piece.moving);
    EXPECT_EQ(next.count("NEXTMOVE"), 0u);
    model.position.len = 7.0f;  // a translate would clear it
    step();
    EXPECT_FALSE(piece.moving);
    EXPECT_EQ(next.get("NEXTMOVE"), "Yes");
    EXPECT_EQ(piece.square, "e2");
    EXPECT_EQ(model.position.x, -10.0f);
    EXPECT_EQ(model.position.y, -2.0f);
    EXPECT_EQ(model.position.len, 7.0f);
}

TEST_F(ControllerHarness, MoveOntoASquareOfTheSameCentreAlsoArrives) {
    // "e2x" names e2 as well; a jumper must not divide by zero either.
    piece.jumper = true;
    // A jumper's height arc on a zero-length move still ends at height 0.1.
    post("e2", "e2x");
    for (int i = 0; i < 26; ++i) step();
    EXPECT_FALSE(piece.moving);
    EXPECT_EQ(piece.square, "e2x");
    EXPECT_EQ(model.position.z, 0.1f);
}

TEST_F(ControllerHarness, WithoutAModelNothingHappens) {
    // Without a model the first update still clears firstFrame but adds nothing, and no move is
    // ever taken.
    piece.model = nullptr;
    next.set("FROM", "e2");
    next.set("TO", "e4");
    current = next;
    step();
    EXPECT_FALSE(piece.firstFrame);
    EXPECT_TRUE(chessScene.objects.empty());
    for (int i = 0; i < 60; ++i) step();
    EXPECT_FALSE(piece.moving);
    // FROM stays in the board, which shows the move was never started.
    EXPECT_EQ(next.get("FROM"), "e2");  // never taken
    EXPECT_EQ(piece.square, "e2");
}

// Declared ahead because the check function type takes the case it belongs to.
struct ClassCase;
using Check = void (*)(const ClassCase&);

struct ClassCase {
    Check check;
    const char* square;
    SceneObject* model;
    bool jumper;
};

// Builds one controller of type T by default construction and checks what its constructor bound.
template <class T>
void checkClass(const ClassCase& c) {
    T piece;
    EXPECT_EQ(piece.square, c.square);
    EXPECT_EQ(piece.model, c.model) << c.square;
    EXPECT_EQ(piece.jumper, c.jumper) << c.square;
    EXPECT_TRUE(piece.firstFrame) << c.square;
    EXPECT_EQ(piece.speed, 20.0f) << c.square;
    // Its update forwards to the base, through the virtual operation: the first one adds
    // the model to the scene.
    chessScene.reset();
    // Calling through a base reference checks that the subclass's update reaches the base
    // behaviour.
    PieceController& base = piece;
    base.update();
    ASSERT_EQ(chessScene.objects.size(), 1u) << c.square;
    EXPECT_EQ(chessScene.objects[0], c.model) << c.square;
    EXPECT_FALSE(piece.firstFrame) << c.square;
    chessScene.reset();
}

TEST(PerSquareControllers, SquareModelAndJump) {
    // Sixteen distinct stand-ins for the pawns, in the list's order.
    std::vector<Group*> pawns;
    for (int i = 0; i < 16; ++i) {
        pawns.push_back(new Group(Vec(i, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)));
        pawnModels.push_back(pawns.back());
    }
    const ClassCase cases[] = {
        {checkClass<PawnH2Controller>, "h2", pawnModels[1], false},
        {checkClass<PawnG2Controller>, "g2", pawnModels[3], false},
        {checkClass<PawnF2Controller>, "f2", pawnModels[5], false},
        {checkClass<PawnE2Controller>, "e2", pawnModels[7], false},
        {checkClass<PawnD2Controller>, "d2", pawnModels[9], false},
        {checkClass<PawnC2Controller>, "c2", pawnModels[11], false},
        {checkClass<PawnB2Controller>, "b2", pawnModels[13], false},
        {checkClass<PawnA2Controller>, "a2", pawnModels[15], false},
        {checkClass<PawnH7Controller>, "h7", pawnModels[0], false},
        {checkClass<PawnG7Controller>, "g7", pawnModels[2], false},
        {checkClass<PawnF7Controller>, "f7", pawnModels[4], false},
        {checkClass<PawnE7Controller>, "e7", pawnModels[6], false},
        {checkClass<PawnD7Controller>, "d7", pawnModels[8], false},
        {checkClass<PawnC7Controller>, "c7", pawnModels[10], false},
        {checkClass<PawnB7Controller>, "b7", pawnModels[12], false},
        {checkClass<PawnA7Controller>, "a7", pawnModels[14], false},
        {checkClass<KnightB1Controller>, "b1", knightB1, true},
        {checkClass<KnightG1Controller>, "g1", knightG1, true},
        {checkClass<KnightB8Controller>, "b8", knightB8, true},
        {checkClass<KnightG8Controller>, "g8", knightG8, true},
        {checkClass<BishopC1Controller>, "c1", bishopC1, false},
        {checkClass<BishopF1Controller>, "f1", bishopF1, false},
        {checkClass<BishopC8Controller>, "c8", bishopC8, false},
        {checkClass<BishopF8Controller>, "f8", bishopF8, false},
        {checkClass<RookA1Controller>, "a1", rookA1, false},
        {checkClass<RookH1Controller>, "h1", rookH1, false},
        {checkClass<RookA8Controller>, "a8", rookA8, false},
        {checkClass<RookH8Controller>, "h8", rookH8, false},
        {checkClass<QueenD1Controller>, "d1", queenD1, false},
        {checkClass<QueenD8Controller>, "d8", queenD8, false},
        {checkClass<KingE1Controller>, "e1", kingE1, false},
        {checkClass<KingE8Controller>, "e8", kingE8, false},
    };
    for (const ClassCase& c : cases) {
        ASSERT_NE(c.model, nullptr) << c.square;
        c.check(c);
        // Every officer's start square is its controller's square.
        if (c.square[1] == '1' || c.square[1] == '8') {
            // Moves officers back to their start squares so their positions can be compared with
            // the square centres.
            resetOfficers();
            float x, y, z;
            squarePosition(c.square, &x, &y, &z);
            EXPECT_EQ(c.model->position.x, x) << c.square;
            EXPECT_EQ(c.model->position.y, y) << c.square;
        }
    }
    // Emptied before the groups are deleted, leaving no dangling pointers; the next test asserts
    // the list is empty.
    pawnModels.clear();
    for (Group* g : pawns) delete g;
}

TEST(PerSquareControllers, PawnWithoutAPawnListHasNoModel) {
    // With no pawn list a pawn controller's constructor finds no model to bind.
    ASSERT_TRUE(pawnModels.empty());
    PawnE2Controller e2;
    PawnA7Controller a7;
    EXPECT_EQ(e2.model, nullptr);
    EXPECT_EQ(a7.model, nullptr);
}

}  // namespace
