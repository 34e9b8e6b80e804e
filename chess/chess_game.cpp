#include "chess/chess_game.h"

ChessGame::ChessGame() {
    for (int i = 0; i < controllerCount; ++i) {
        PieceController* piece = controller(i);
        piece->current = &currentBoard;
        piece->next = &nextBoard;
    }
    referee.current = &currentBoard;
    referee.next = &nextBoard;
}

PieceController* ChessGame::controller(int index) {
    PieceController* const order[controllerCount] = {
        &pawnH2,
        &pawnG2,
        &pawnF2,
        &pawnE2,
        &pawnD2,
        &pawnC2,
        &pawnB2,
        &pawnA2,
        &pawnH7,
        &pawnG7,
        &pawnF7,
        &pawnE7,
        &pawnD7,
        &pawnC7,
        &pawnB7,
        &pawnA7,
        &knightB1Controller,
        &knightG1Controller,
        &knightB8Controller,
        &knightG8Controller,
        &bishopC1Controller,
        &bishopF1Controller,
        &bishopC8Controller,
        &bishopF8Controller,
        &rookA1Controller,
        &rookH1Controller,
        &rookA8Controller,
        &rookH8Controller,
        &queenD1Controller,
        &queenD8Controller,
        &kingE1Controller,
        &kingE8Controller,
    };
    return index >= 0 && index < controllerCount ? order[index] : nullptr;
}

void ChessGame::step() {
    // Through the virtual operation, in member order.
    for (int i = 0; i < controllerCount; ++i) controller(i)->update();
    referee.update();
    boardRegistrar.update();
    // Whatever was posted during this step becomes visible now, also to the render driver.
    // The copy drops the entries that reads inserted into the current board.
    currentBoard = nextBoard;
}
