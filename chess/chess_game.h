// Everything the animation of one request needs: the two blackboards, the 32 piece
// controllers, the referee and the board registrar, all held by value.
#ifndef QUARNEL_CHESS_CHESS_GAME_H
#define QUARNEL_CHESS_CHESS_GAME_H

#include "chess/blackboard.h"
#include "chess/piece_controller.h"
#include "chess/referee.h"

class ChessGame {
  public:
    // Members in their order of construction; destruction runs the other way.
    Blackboard currentBoard;  // what every controller reads during a step
    Blackboard nextBoard;     // what every controller writes; never cleared
    PawnH2Controller pawnH2;
    PawnG2Controller pawnG2;
    PawnF2Controller pawnF2;
    PawnE2Controller pawnE2;
    PawnD2Controller pawnD2;
    PawnC2Controller pawnC2;
    PawnB2Controller pawnB2;
    PawnA2Controller pawnA2;
    PawnH7Controller pawnH7;
    PawnG7Controller pawnG7;
    PawnF7Controller pawnF7;
    PawnE7Controller pawnE7;
    PawnD7Controller pawnD7;
    PawnC7Controller pawnC7;
    PawnB7Controller pawnB7;
    PawnA7Controller pawnA7;
    KnightB1Controller knightB1Controller;
    KnightG1Controller knightG1Controller;
    KnightB8Controller knightB8Controller;
    KnightG8Controller knightG8Controller;
    BishopC1Controller bishopC1Controller;
    BishopF1Controller bishopF1Controller;
    BishopC8Controller bishopC8Controller;
    BishopF8Controller bishopF8Controller;
    RookA1Controller rookA1Controller;
    RookH1Controller rookH1Controller;
    RookA8Controller rookA8Controller;
    RookH8Controller rookH8Controller;
    QueenD1Controller queenD1Controller;
    QueenD8Controller queenD8Controller;
    KingE1Controller kingE1Controller;
    KingE8Controller kingE8Controller;
    Referee referee;
    BoardRegistrar boardRegistrar;

    // Build after pawnModels holds the request's sixteen pawns: the pawn controllers take
    // their models from it. Every controller and the referee get the game's own two boards.
    ChessGame();
    // The controllers point into this object, so it is never copied or moved.
    ChessGame(const ChessGame&) = delete;
    ChessGame& operator=(const ChessGame&) = delete;

    // One animation step: the 32 piece controllers in member order, the referee, the
    // registrar; then the current board becomes a copy of the next board.
    void step();
    Blackboard& getCurrent() { return currentBoard; }

    // The 32 piece controllers in update order.
    PieceController* controller(int index);
    static constexpr int controllerCount = 32;
};

#endif
