/*
 * Both accessors go through operator[], so get inserts an absent key as empty.
 */
#include "chess/blackboard.h"

#include <utility>

std::string Blackboard::get(std::string key) {
    return (*this)[std::move(key)];
}

void Blackboard::set(std::string key, std::string value) {
    (*this)[std::move(key)] = std::move(value);
}
