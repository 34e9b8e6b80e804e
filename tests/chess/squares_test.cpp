/*
 * Tests squarePosition, which turns a square name into board coordinates written through three
 * output pointers, and buildMoveList, which fills a vector with the game's square names. A table
 * covers corners, the centre and malformed names; a sweep checks the grid formula on all 64
 * squares.
 */
#include "chess/squares.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SquareCase {
    const char* name;
    float x, y, z;
    const char* why;
};

// The two characters are judged apart: a bad file letter leaves y at 0, a bad rank leaves x at 0,
// and z stays 0.5 except for the empty name, which gives 100.
const SquareCase squareCases[] = {
    {"e2", -10, -2, 0.5f, "white king's pawn"},
    {"a1", -14, 14, 0.5f, "corner: first rank, file a"},
    {"h8", 14, -14, 0.5f, "corner: last rank, file h"},
    {"f7", 10, -6, 0.5f, "the captured pawn's square"},
    {"d5", 2, 2, 0.5f, "centre square"},
    {"sky", 0, 0, 0.5f, "no file letter, no rank digit"},
    {"", 0, 0, 100, "no square at all"},
    {"E2", -10, 0, 0.5f, "case counts: E is no file"},
    {"e9", 0, -2, 0.5f, "9 is no rank"},
    {"e", 0, -2, 0.5f, "one character: the terminating zero is no rank"},
    {"e2xyz", -10, -2, 0.5f, "characters after the second are ignored"},
    {"a0", 0, 14, 0.5f, "0 is no rank"},
    {"i1", -14, 0, 0.5f, "i is no file"},
};

TEST(SquarePosition, Table) {
    for (const SquareCase& c : squareCases) {
        // The -99 starting values show that every output is written, even the zeros for bad names.
        float x = -99, y = -99, z = -99;
        squarePosition(c.name, &x, &y, &z);
        EXPECT_EQ(x, c.x) << "\"" << c.name << "\": " << c.why;
        EXPECT_EQ(y, c.y) << "\"" << c.name << "\": " << c.why;
        EXPECT_EQ(z, c.z) << "\"" << c.name << "\": " << c.why;
    }
}

TEST(SquarePosition, EveryBoardSquareIsFourUnitsFromItsNeighbours) {
    for (char file = 'a'; file <= 'h'; ++file) {
        for (char rank = '1'; rank <= '8'; ++rank) {
            float x, y, z;
            squarePosition(std::string{file, rank}, &x, &y, &z);
            // For e2: x = 4 * 2 - 18 = -10 and y = 14 - 4 * 4 = -2, as in the table.
            EXPECT_EQ(x, 4.0f * (rank - '0') - 18.0f) << file << rank;
            EXPECT_EQ(y, 14.0f - 4.0f * (file - 'a')) << file << rank;
            EXPECT_EQ(z, 0.5f) << file << rank;
        }
    }
}

TEST(SquarePosition, NullOutputsAreSkipped) {
    float y = -1;
    squarePosition("c3", nullptr, &y, nullptr);
    EXPECT_EQ(y, 6.0f);
}

// Fourteen names, read as seven from-to pairs.
const std::vector<std::string> gameMoves = {"e2", "e4", "e7", "e5", "f1", "c4", "f8",
                                            "c5", "d1", "h5", "d7", "d6", "h5", "f7"};

TEST(BuildMoveList, FillsTheSevenMovesInOrder) {
    std::vector<std::string> list;
    buildMoveList(&list);
    EXPECT_EQ(list, gameMoves);
}

TEST(BuildMoveList, ReplacesWhateverTheListHeld) {
    // These three must not survive.
    std::vector<std::string> list = {"x", "y", "z"};
    buildMoveList(&list);
    buildMoveList(&list);  // every request after the first refills a full list
    EXPECT_EQ(list, gameMoves);
}

TEST(BuildMoveList, NullListIsIgnored) {
    // Passes by not crashing.
    buildMoveList(nullptr);
}

}  // namespace
