/*
 * Checks the Blackboard, a map from string keys to string values: get on an absent key inserts an
 * empty entry and returns a copy of the value, set inserts or overwrites, keys iterate in byte
 * order, and copy assignment replaces every entry.
 */
#include "chess/blackboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Blackboard, NewBoardIsEmpty) {
    EXPECT_TRUE(Blackboard().empty());
}

TEST(Blackboard, GetOfAnAbsentKeyReturnsEmptyAndInsertsIt) {
    Blackboard board;
    EXPECT_EQ(board.get("FROM"), "");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board.count("FROM"), 1u);
    EXPECT_EQ(board.at("FROM"), "");
}

TEST(Blackboard, SetInsertsThenOverwrites) {
    Blackboard board;
    board.set("FROM", "e2");
    EXPECT_EQ(board.get("FROM"), "e2");
    board.set("FROM", "");
    EXPECT_EQ(board.get("FROM"), "");
    EXPECT_EQ(board.size(), 1u);
}

TEST(Blackboard, GetReturnsACopy) {
    Blackboard board;
    board.set("TO", "e4");
    std::string value = board.get("TO");
    value += "x";
    EXPECT_EQ(board.get("TO"), "e4");
}

// Byte order puts upper case before lower case, since 'T' is below 't', which is why "TO" comes
// before "to".
TEST(Blackboard, KeysAreExactAndOrderedBytewise) {
    Blackboard board;
    board.set("to", "a");
    board.set("TO", "b");
    board.set("NEXTMOVE", "Yes");
    board.set("ENDGAME", "Yes");
    EXPECT_EQ(board.get("to"), "a");
    EXPECT_EQ(board.get("TO"), "b");
    std::string keys;
    for (const auto& entry : board) keys += entry.first + " ";
    EXPECT_EQ(keys, "ENDGAME NEXTMOVE TO to ");
}

// The entry left behind by get("FROM") must be gone after the assignment, so the size drops to
// one.
TEST(Blackboard, CopyReplacesEveryEntry) {
    Blackboard current, next;
    current.get("FROM");  // a read leaves an entry behind
    current.set("ENDGAME", "No");
    next.set("NEXTMOVE", "Yes");
    current = next;
    EXPECT_EQ(current, next);
    EXPECT_EQ(current.size(), 1u);
}

}  // namespace
