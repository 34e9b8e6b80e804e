#include "chess/referee.h"

#include <cstddef>

#include "chess/scene_content.h"

void Referee::update() {
    if (!current || !next) return;
    if (firstFrame) {
        // Our own "Yes" lets the first move go out on the second step.
        firstFrame = false;
        next->set("NEXTMOVE", "Yes");
        return;
    }
    if (current->get("NEXTMOVE") != "Yes") return;
    next->set("NEXTMOVE", "No");
    // An odd last entry is never issued: only complete pairs count.
    const std::size_t entries = moveList.size();
    const std::size_t first = 2 * static_cast<std::size_t>(moveCounter);
    if (first + 1 >= entries) {
        next->set("ENDGAME", "Yes");
        return;
    }
    next->set("FROM", moveList[first]);
    next->set("TO", moveList[first + 1]);
    ++moveCounter;
}

void BoardRegistrar::update() {
    if (!firstFrame) return;
    firstFrame = false;
    chessScene.addObject(&chessBoard);
}
