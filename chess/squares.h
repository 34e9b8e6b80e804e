// The game's vocabulary of squares: square names in algebraic notation ("e2") and the board
// coordinates they stand for, and the fixed list of moves the game plays.
#ifndef QUARNEL_CHESS_SQUARES_H
#define QUARNEL_CHESS_SQUARES_H

#include <string>
#include <vector>

// The centre of the named square: the rank digit gives x (1 -> -14 ... 8 -> 14), the file
// letter gives y (a -> 14 ... h -> -14), z is 0.5. A character that is no file letter or rank
// digit leaves its coordinate at 0 ("sky" gives (0, 0, 0.5)); characters after the second are
// ignored; the empty name gives (0, 0, 100). Names are exact: "E2" has no file. A null
// out-pointer is skipped.
void squarePosition(std::string name, float* x, float* y, float* z);

// Replaces the list's contents with the game's seven moves as fourteen square names, start
// square then target square: e2 e4, e7 e5, f1 c4, f8 c5, d1 h5, d7 d6, h5 f7. A null list is
// ignored.
void buildMoveList(std::vector<std::string>* list);

#endif
