#include "chess/chess_game.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chess/scene_content.h"
#include "chess_request.h"

namespace {

class GameTest : public ::testing::Test {
  protected:
    ChessRequest request;
};

TEST_F(GameTest, ControllersRunInMemberOrderWithTheGamesBoards) {
    ChessGame game;
    const char* const squares[] = {"h2", "g2", "f2", "e2", "d2", "c2", "b2", "a2", "h7", "g7", "f7",
                                   "e7", "d7", "c7", "b7", "a7", "b1", "g1", "b8", "g8", "c1", "f1",
                                   "c8", "f8", "a1", "h1", "a8", "h8", "d1", "d8", "e1", "e8"};
    for (int i = 0; i < ChessGame::controllerCount; ++i) {
        PieceController* piece = game.controller(i);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->square, squares[i]) << i;
        EXPECT_EQ(piece->current, &game.currentBoard) << squares[i];
        EXPECT_EQ(piece->next, &game.nextBoard) << squares[i];
        EXPECT_NE(piece->model, nullptr) << squares[i];
    }
    EXPECT_EQ(game.controller(32), nullptr);
    EXPECT_EQ(game.referee.current, &game.currentBoard);
    EXPECT_EQ(game.referee.next, &game.nextBoard);
    EXPECT_EQ(&game.getCurrent(), &game.currentBoard);
    EXPECT_TRUE(game.currentBoard.empty());
    EXPECT_TRUE(game.nextBoard.empty());
}

TEST_F(GameTest, FirstStepFillsTheSceneInTableOrderThenTheBoard) {
    ChessGame game;
    game.step();
    std::vector<SceneObject*> expected;
    for (int i = 0; i < ChessGame::controllerCount; ++i)
        expected.push_back(game.controller(i)->model);
    expected.push_back(&chessBoard);
    EXPECT_EQ(chessScene.objects, expected);
    EXPECT_EQ(game.getCurrent().get("NEXTMOVE"), "Yes");
    for (int i = 0; i < 10; ++i) game.step();
    EXPECT_EQ(chessScene.objects, expected);  // later steps add nothing
}

TEST_F(GameTest, AfterEveryStepTheCurrentBoardIsExactlyTheNextBoard) {
    ChessGame game;
    for (int step = 1; step <= 100; ++step) {
        game.getCurrent().get("JUNK");  // a read that inserts an entry
        game.step();
        ASSERT_EQ(game.currentBoard, game.nextBoard) << "step " << step;
        ASSERT_EQ(game.currentBoard.count("JUNK"), 0u) << "step " << step;
    }
}

// The whole game, step by step, as the blackboards and the controllers show it.
struct Schedule {
    std::vector<int> posted;    // steps after which "FROM" names a square
    std::vector<int> arrivals;  // steps after which "NEXTMOVE" reads "Yes" (step 1 aside)
    std::vector<int> frames;    // travel frames of each move, read when its piece starts
    std::vector<int> starts;    // steps on which a piece took a move
    int capturedOn = 0;         // step after which the f7 pawn is "sky"
    float f7Rise = 0;           // the f7 pawn's height gain after step 391
    int endgameOn = 0;          // step after which "ENDGAME" reads "Yes"
    int stillE2Frames = -1;
};

Schedule playWholeGame() {
    Schedule s;
    ChessGame game;
    SceneObject* f7 = game.pawnF7.model;
    const float f7Start = f7->position.z;
    std::map<PieceController*, bool> wasMoving;
    for (int step = 1; step <= 400 && s.endgameOn == 0; ++step) {
        game.step();
        Blackboard& now = game.getCurrent();
        if (!now.get("FROM").empty()) s.posted.push_back(step);
        if (step > 1 && now.get("NEXTMOVE") == "Yes") s.arrivals.push_back(step);
        for (int i = 0; i < ChessGame::controllerCount; ++i) {
            PieceController* piece = game.controller(i);
            if (piece->moving && !wasMoving[piece]) {
                s.starts.push_back(step);
                s.frames.push_back(piece->frames);
            }
            wasMoving[piece] = piece->moving;
        }
        if (s.capturedOn == 0 && game.pawnF7.square == "sky") s.capturedOn = step;
        if (step == 391) s.f7Rise = f7->position.z - f7Start;
        if (now.get("ENDGAME") == "Yes") s.endgameOn = step;
    }
    return s;
}

TEST_F(GameTest, TheGamesSchedule) {
    const Schedule s = playWholeGame();
    EXPECT_EQ(s.posted, (std::vector<int>{2, 47, 92, 158, 224, 304, 339}));
    EXPECT_EQ(s.starts, (std::vector<int>{3, 48, 93, 159, 225, 305, 340}));
    EXPECT_EQ(s.frames, (std::vector<int>{19, 19, 40, 40, 54, 9, 27}));
    EXPECT_EQ(s.arrivals, (std::vector<int>{46, 91, 157, 223, 303, 338, 391}));
    EXPECT_EQ(s.capturedOn, 340);
    EXPECT_NEAR(s.f7Rise, 8.5f, 1e-4);
    EXPECT_EQ(s.endgameOn, 392);  // so a video holds 391 frames
}

TEST_F(GameTest, EveryPieceEndsOnItsTargetAndItsSquareNameFollows) {
    ChessGame game;
    for (int step = 0; step < 392; ++step) game.step();
    struct End {
        PieceController* piece;
        const char* square;
        float x, y;
    };
    const End ends[] = {
        {&game.pawnE2, "e4", -2, -2},
        {&game.pawnE7, "e5", 2, -2},
        {&game.bishopF1Controller, "c4", -2, 6},
        {&game.bishopF8Controller, "c5", 2, 6},
        {&game.queenD1Controller, "f7", 10, -6},  // from h5, where its first move ended
        {&game.pawnD7, "d6", 6, 2},
        {&game.pawnF7, "sky", 10, -6},
        {&game.knightB1Controller, "b1", -14, 10},
    };
    for (const End& e : ends) {
        EXPECT_EQ(e.piece->square, e.square);
        EXPECT_NEAR(e.piece->model->position.x, e.x, 1e-4) << e.square;
        EXPECT_NEAR(e.piece->model->position.y, e.y, 1e-4) << e.square;
        EXPECT_FALSE(e.piece->moving) << e.square;
    }
    EXPECT_EQ(game.queenD1Controller.model->position.z, 0.1f);
}

TEST_F(GameTest, AfterSixtyStepsTheWhiteEPawnIsOnE4AndTheDarkOneStillOnE7) {
    ChessGame game;
    for (int step = 0; step < 60; ++step) game.step();
    EXPECT_EQ(game.pawnE2.square, "e4");
    EXPECT_NEAR(pawnModels[7]->position.x, -2.0f, 1e-4);
    EXPECT_NEAR(pawnModels[7]->position.y, -2.0f, 1e-6);
    EXPECT_EQ(game.pawnE7.square, "e7");
    EXPECT_TRUE(game.pawnE7.moving);  // waiting: it travels from step 73
    EXPECT_EQ(pawnModels[6]->position.x, 10.0f);
    EXPECT_EQ(pawnModels[6]->position.y, -2.0f);
}

TEST_F(GameTest, NothingPostedDuringAStepIsReadDuringIt) {
    // The mover (position 3) and the referee (after all pieces) write during the step; a
    // read of the next board would make the referee issue on the arrival step, or a piece
    // take its move on the step it is posted.
    ChessGame game;
    for (int step = 1; step <= 47; ++step) {
        game.step();
        const bool e2Moving = game.pawnE2.moving;
        if (step == 2) {
            EXPECT_FALSE(e2Moving) << "posted on 2, seen on 3";
        }
        if (step == 3) {
            EXPECT_TRUE(e2Moving);
        }
        if (step == 46) {
            EXPECT_EQ(game.getCurrent().get("NEXTMOVE"), "Yes");
            EXPECT_EQ(game.getCurrent().get("FROM"), "") << "not issued on the arrival step";
        }
    }
    EXPECT_EQ(game.getCurrent().get("FROM"), "e7");
    // The dark pawn on position 11 sees the post of step 47 on step 48, not earlier, though
    // it runs after the white pawns.
    EXPECT_FALSE(game.pawnE7.moving);
    game.step();
    EXPECT_TRUE(game.pawnE7.moving);
}

}  // namespace
