// The game's two controllers besides the pieces: the referee, which plays the move list one
// move at a time through the blackboards, and the registrar, which puts the board into the
// scene on the first step.
#ifndef QUARNEL_CHESS_REFEREE_H
#define QUARNEL_CHESS_REFEREE_H

#include "chess/blackboard.h"

class Referee {
  public:
    Blackboard* current = nullptr;  // read: "NEXTMOVE"; not owned, set by the game
    Blackboard* next = nullptr;     // written: "NEXTMOVE", "FROM", "TO", "ENDGAME"
    bool firstFrame = true;
    int moveCounter = 0;  // moves issued so far

    // The first step posts "NEXTMOVE" = "Yes" and reads nothing. Afterwards, whenever the
    // current board's "NEXTMOVE" is exactly "Yes", it posts "NEXTMOVE" = "No" and either the
    // next pair of moveList as "FROM" and "TO" or, when no complete pair is left,
    // "ENDGAME" = "Yes". moveList is read at each issue, not copied. Without boards it does
    // nothing.
    void update();
};

class BoardRegistrar {
  public:
    bool firstFrame = true;

    // The first call adds chessBoard to chessScene; later calls do nothing.
    void update();
};

#endif
