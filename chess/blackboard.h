// The string map through which the game's controllers talk to one another, one step at a
// time. Keys are ordered byte by byte. The game keeps two: every controller reads the current
// board and writes the next one, and after each step the current board becomes a copy of the
// next, so whatever is posted during a step is seen by everyone on the following step.
//
// Keys in use: "NEXTMOVE" ("Yes" / "No"), "FROM" and "TO" (square names or ""), "ENDGAME"
// ("Yes"). Every reader treats an absent key and "" alike.
#ifndef QUARNEL_CHESS_BLACKBOARD_H
#define QUARNEL_CHESS_BLACKBOARD_H

#include <map>
#include <string>

class Blackboard : public std::map<std::string, std::string> {
  public:
    // A copy of the value under key. An absent key is inserted with the value "" first, so
    // reading a key makes it present.
    std::string get(std::string key);
    // Inserts the pair, or overwrites the value of a key already present.
    void set(std::string key, std::string value);
};

#endif
