// A 4 x 4 float matrix, stored row by row, used as row vector times matrix.
#ifndef QUARNEL_ENGINE_MATRIX4_H
#define QUARNEL_ENGINE_MATRIX4_H

#include "engine/vec.h"

// Entry (r, c) is m[4 * r + c]. Under the row-vector convention the product A x B applied to
// v applies A first and B second.
struct Matrix4 {
    float m[16] = {};  // all zeros by default

    float at(int r, int c) const { return m[4 * r + c]; }
    float& at(int r, int c) { return m[4 * r + c]; }

    static Matrix4 identity() {
        Matrix4 i;
        i.m[0] = i.m[5] = i.m[10] = i.m[15] = 1.0f;
        return i;
    }

    // The arguments list the matrix column by column: ak goes to row k mod 4, column k div 4.
    Matrix4& set(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7,
                 float a8, float a9, float a10, float a11, float a12, float a13, float a14,
                 float a15) {
        const float a[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
        for (int k = 0; k < 16; ++k) at(k % 4, k / 4) = a[k];
        return *this;
    }

    // B x this: B on the left, so B acts first and this second. This is unchanged.
    Matrix4 multiply(const Matrix4& b) const {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double s = 0.0;
                for (int k = 0; k < 4; ++k) s += static_cast<double>(b.at(i, k)) * at(k, j);
                r.at(i, j) = static_cast<float>(s);
            }
        }
        return r;
    }

    // The row vector (v.x, v.y, v.z, v.w) times this, all four components; len 0.
    Vec transform(const Vec& v) const {
        Vec r;
        r.x = column(v, 0);
        r.y = column(v, 1);
        r.z = column(v, 2);
        r.w = column(v, 3);
        return r;
    }

  private:
    float column(const Vec& v, int c) const {
        return static_cast<float>(
            static_cast<double>(v.x) * at(0, c) + static_cast<double>(v.y) * at(1, c) +
            static_cast<double>(v.z) * at(2, c) + static_cast<double>(v.w) * at(3, c));
    }
};

#endif
