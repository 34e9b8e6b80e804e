// A point or direction of three floats, with a homogeneous w and a cached length.
#ifndef QUARNEL_ENGINE_VEC_H
#define QUARNEL_ENGINE_VEC_H

#include <cmath>

// Every operation that changes x, y or z sets len to 0 (not yet computed), except normalize,
// which sets it to 1. length() and normalize() trust a non-zero len without checking it.
// Sums and products are carried in double precision and rounded when a component is stored.
struct Vec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;            // 1 for points; only Matrix4::transform multiplies with it
    mutable float len = 0.0f;  // cached Euclidean length of (x, y, z); 0 = not computed

    Vec() = default;
    // A point: w 1, len 0.
    Vec(float x, float y, float z) : x(x), y(y), z(z) {}

    Vec& set3(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
        w = 1.0f;
        len = 0.0f;
        return *this;
    }
    Vec& set4(float nx, float ny, float nz, float nw) {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
        len = 0.0f;
        return *this;
    }
    // Sets the cached length as given, unchecked.
    Vec& set5(float nx, float ny, float nz, float nw, float nlen) {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
        len = nlen;
        return *this;
    }

    Vec copy() const { return *this; }

    // A point plus a vector is a point: w of the result is 1 whatever the operands' w.
    Vec add(const Vec& v) const { return Vec(x + v.x, y + v.y, z + v.z); }
    Vec sub(const Vec& v) const { return Vec(x - v.x, y - v.y, z - v.z); }

    // Keeps this w.
    Vec scale(float s) const {
        Vec r(s * x, s * y, s * z);
        r.w = w;
        return r;
    }

    // The double-precision sum of the three products; w and len play no part.
    double dot(const Vec& v) const {
        return static_cast<double>(x) * v.x + static_cast<double>(y) * v.y +
               static_cast<double>(z) * v.z;
    }

    // Computes the length only while the cache holds 0; the zero vector recomputes every time.
    float length() const {
        if (len == 0.0f) {
            len = static_cast<float>(std::sqrt(static_cast<double>(x) * x +
                                               static_cast<double>(y) * y +
                                               static_cast<double>(z) * z));
        }
        return len;
    }

    // Divides by the (possibly cached) length; the zero vector becomes NaN, unguarded.
    Vec& normalize() {
        float l = length();
        x = x / l;
        y = y / l;
        z = z / l;
        len = 1.0f;
        return *this;
    }

    // The projection of this onto b: k * b with k = (this . b) / (b . b); w of b, len 0.
    // Onto the zero vector every component is NaN.
    Vec project(const Vec& b) const {
        double k = dot(b) / b.dot(b);
        Vec r(static_cast<float>(k * b.x), static_cast<float>(k * b.y),
              static_cast<float>(k * b.z));
        r.w = b.w;
        return r;
    }
};

// True for a float that is neither infinite nor not a number; cheaper than std::isfinite where
// many are asked at once.
inline bool finiteFloat(float v) {
    return std::fabs(v) <= 3.4028235e38f;
}

// Every component of v finite and none zero: the products of a frame's matrix with the world
// axes then add exact zeros only and leave each component as it is (a zero would keep the sign
// that those products decide).
inline bool plainVec(const Vec& v) {
    auto plain = [](float c) {
        const float a = std::fabs(c);
        return (a > 0.0f) & (a <= 3.4028235e38f);
    };
    return plain(v.x) & plain(v.y) & plain(v.z) & plain(v.w);
}

// The cross product a x b, as a point (w 1, len 0).
inline Vec cross(const Vec& a, const Vec& b) {
    return Vec(static_cast<float>(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y),
               static_cast<float>(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z),
               static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x));
}

#endif
