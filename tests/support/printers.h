// How the engine's value types print in test failures.
#ifndef QUARNEL_TESTS_SUPPORT_PRINTERS_H
#define QUARNEL_TESTS_SUPPORT_PRINTERS_H

#include <ostream>

#include "engine/color.h"
#include "engine/matrix4.h"
#include "engine/vec.h"

// Prints all five fields, w and len too, so two vectors that differ only there still look
// different in a failure message.
inline void PrintTo(const Vec& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", w " << v.w << ", len " << v.len << ")";
}

// The channels are cast to int so that they print as numbers rather than as characters.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(blue " << int(c.blue) << ", green " << int(c.green) << ", red " << int(c.red) << ")";
}

inline void PrintTo(const Matrix4& m, std::ostream* os) {
    *os << "[";
    // Rows are separated by "; " and entries by spaces, so an identity matrix prints as "[1 0 0 0;
    // 0 1 0 0; 0 0 1 0; 0 0 0 1]".
    for (int r = 0; r < 4; ++r) {
        *os << (r ? "; " : "");
        for (int c = 0; c < 4; ++c) *os << (c ? " " : "") << m.at(r, c);
    }
    *os << "]";
}

// This lets EXPECT_EQ compare two Colors, and PrintTo above shows both of them when they differ.
inline bool operator==(const Color& a, const Color& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

#endif
