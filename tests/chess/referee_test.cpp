/*
 * Tests the referee that drives the game through two blackboards. Each update reads `current` and
 * writes `next`. When `NEXTMOVE` is exactly "Yes", the referee issues the next FROM/TO pair from
 * the global `moveList`, and once the pairs run out it writes `ENDGAME`. The harness copies `next`
 * into `current` after each update, as the game does. `arrive` plays the part of a piece that has
 * finished its move. The last test checks that the board registrar adds the board to the global
 * scene only once.
 */
#include "chess/referee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/scene_content.h"
#include "chess/squares.h"

namespace {

// A referee with its own two boards, stepped as the game steps it. The global move list is
// the one the referee reads; each test sets it and the fixture puts the game's back.
class RefereeHarness : public ::testing::Test {
  protected:
    // The harness owns both boards. The referee only holds pointers to them, set in `SetUp`.
    Blackboard current, next;
    Referee referee;

    void SetUp() override {
        referee.current = &current;
        referee.next = &next;
    }
    // Tests overwrite the global move list, so it is rebuilt after each one.
    void TearDown() override { buildMoveList(&moveList); }

    void step() {
        // `update` writes into `next`; copying afterwards makes that the `current` the following
        // update reads.
        referee.update();
        current = next;
    }
    // What a piece does on arrival.
    void arrive() {
        // Sets the flag on `next` and publishes it without an update, as a piece would between
        // referee steps.
        next.set("NEXTMOVE", "Yes");
        current = next;
    }
};

TEST(RefereeFields, StartValues) {
    Referee r;
    EXPECT_EQ(r.current, nullptr);
    EXPECT_EQ(r.next, nullptr);
    EXPECT_TRUE(r.firstFrame);
    EXPECT_EQ(r.moveCounter, 0);
    // With null boards the update returns before clearing `firstFrame`.
    r.update();  // without boards nothing happens
    EXPECT_TRUE(r.firstFrame);
}

TEST_F(RefereeHarness, OpensWithItsOwnYesAndIssuesOnTheSecondStep) {
    buildMoveList(&moveList);
    current.set("NEXTMOVE", "Yes");  // not read on the first step
    referee.update();
    EXPECT_EQ(next.get("NEXTMOVE"), "Yes");
    EXPECT_EQ(next.count("FROM"), 0u);
    EXPECT_EQ(referee.moveCounter, 0);
    current = next;
    // The second update reads the referee's own "Yes" and issues the list's first pair, so
    // `NEXTMOVE` drops to "No".
    step();
    EXPECT_EQ(next.get("NEXTMOVE"), "No");
    EXPECT_EQ(next.get("FROM"), "e2");
    EXPECT_EQ(next.get("TO"), "e4");
    EXPECT_EQ(referee.moveCounter, 1);
}

TEST_F(RefereeHarness, PlaysTheSevenMovesThenEndsTheGame) {
    buildMoveList(&moveList);
    const std::vector<std::string> expected = moveList;
    step();
    for (int move = 0; move < 7; ++move) {
        step();
        EXPECT_EQ(next.get("FROM"), expected[2 * move]) << "move " << move + 1;
        EXPECT_EQ(next.get("TO"), expected[2 * move + 1]) << "move " << move + 1;
        EXPECT_EQ(referee.moveCounter, move + 1);
        EXPECT_EQ(next.count("ENDGAME"), 0u);
        // Idle while the piece travels.
        for (int i = 0; i < 5; ++i) step();
        EXPECT_EQ(referee.moveCounter, move + 1);
        arrive();
    }
    step();
    EXPECT_EQ(next.get("ENDGAME"), "Yes");
    EXPECT_EQ(next.get("NEXTMOVE"), "No");
    EXPECT_EQ(referee.moveCounter, 7);
    const Blackboard finished = next;
    // After `ENDGAME` further steps rewrite nothing, so `next` stays equal to the snapshot.
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(next, finished);
    EXPECT_EQ(current.get("ENDGAME"), "Yes");
}

struct ListCase {
    std::vector<std::string> list;
    int movesIssued;
    const char* why;
};

TEST_F(RefereeHarness, EndsAfterTheLastCompletePair) {
    const ListCase cases[] = {
        {{}, 0, "empty list: ENDGAME on step 2"},
        {{"e2"}, 0, "a single entry is no move"},
        {{"e2", "e4", "e7"}, 1, "odd list: the last entry is never issued"},
        {{"a2", "a3", "b2", "b3"}, 2, "two pairs"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.why);
        current.clear();
        next.clear();
        // A fresh referee for each case, so `firstFrame` and `moveCounter` start over.
        referee = Referee();
        referee.current = &current;
        referee.next = &next;
        moveList = c.list;
        step();
        for (int move = 0; move < c.movesIssued; ++move) {
            step();
            EXPECT_EQ(next.get("FROM"), c.list[2 * move]);
            EXPECT_EQ(next.count("ENDGAME"), 0u);
            arrive();
        }
        step();
        EXPECT_EQ(next.get("ENDGAME"), "Yes");
        EXPECT_EQ(referee.moveCounter, c.movesIssued);
    }
}

TEST_F(RefereeHarness, OnlyTheExactYesCounts) {
    buildMoveList(&moveList);
    step();
    // The comparison is exact: other case, surrounding spaces or another word all leave the move
    // unissued.
    const char* const notYes[] = {"No", "", "yes", "YES", "Yes ", " Yes", "Y"};
    for (const char* value : notYes) {
        next.set("NEXTMOVE", value);
        current = next;
        step();
        EXPECT_EQ(referee.moveCounter, 0) << "\"" << value << "\"";
        EXPECT_EQ(next.count("FROM"), 0u) << "\"" << value << "\"";
    }
    next.erase("NEXTMOVE");  // absent
    current = next;
    step();
    EXPECT_EQ(referee.moveCounter, 0) << "absent";
    arrive();
    step();
    EXPECT_EQ(referee.moveCounter, 1);
}

TEST_F(RefereeHarness, ReadsTheMoveListAtEachIssue) {
    buildMoveList(&moveList);
    step();
    step();
    arrive();
    // Index 2 is the FROM of the second move; the new value shows up because the list is read when
    // the move is issued.
    moveList[2] = "g7";  // changed after the game began
    step();
    EXPECT_EQ(next.get("FROM"), "g7");
}

TEST(BoardRegistrar, AddsTheBoardOnceOnItsFirstStep) {
    // The scene is global, so it is emptied before and after to keep other tests from seeing the
    // board.
    chessScene.reset();
    BoardRegistrar registrar;
    EXPECT_TRUE(registrar.firstFrame);
    registrar.update();
    ASSERT_EQ(chessScene.objects.size(), 1u);
    EXPECT_EQ(chessScene.objects[0], static_cast<SceneObject*>(&chessBoard));
    for (int i = 0; i < 5; ++i) registrar.update();
    EXPECT_EQ(chessScene.objects.size(), 1u);
    chessScene.reset();
}

}  // namespace
