#include "chess/squares.h"

void squarePosition(std::string name, float* x, float* y, float* z) {
    float px = 0.0f;
    float py = 0.0f;
    float pz = 0.5f;
    if (name.empty()) {
        // No square at all: far above the board.
        pz = 100.0f;
    } else {
        const char file = name[0];
        if (file >= 'a' && file <= 'h') {
            py = static_cast<float>(14 - 4 * (file - 'a'));
        }
        // A one-character name has its terminating zero in second place: x stays 0.
        const char rank = name.size() > 1 ? name[1] : '\0';
        if (rank >= '1' && rank <= '8') {
            px = static_cast<float>(4 * (rank - '0') - 18);
        }
    }
    if (x) *x = px;
    if (y) *y = py;
    if (z) *z = pz;
}

void buildMoveList(std::vector<std::string>* list) {
    if (!list) return;
    static const char* const moves[] = {
        "e2", "e4",  // white king's pawn
        "e7", "e5",  // dark king's pawn
        "f1", "c4",  // white bishop
        "f8", "c5",  // dark bishop
        "d1", "h5",  // white queen
        "d7", "d6",  // dark queen's pawn
        "h5", "f7",  // the queen again, taking the pawn on f7
    };
    list->clear();
    for (const char* square : moves) list->push_back(square);
}
