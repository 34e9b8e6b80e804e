/*
 * Pins down the engine's Vec, Matrix4 and Color value types with GoogleTest, one property per
 * test. The Vec tests cover when its cached len field is filled, trusted or reset, which w each
 * operation yields, the double-precision dot sum, projection and the right-handed cross product.
 * The Matrix4 tests cover that set takes its sixteen values column by column, that transform
 * multiplies a row vector on the left, and that multiply puts its argument on the left. Color's
 * three-byte blue-green-red layout closes the file. No test shares state with another; naive is
 * the reference product for the multiply checks.
 */
#include "engine/vec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/color.h"
#include "engine/matrix4.h"
#include "printers.h"

namespace {

TEST(Vec, DefaultIsOriginPoint) {
    Vec v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(v.len, 0.0f);
}

TEST(Vec, LengthIsComputedOnceAndCached) {
    Vec v;
    v.set3(1, 2, 3);
    // set3 does not fill the cache; length() computes sqrt(1 + 4 + 9) = sqrt(14) on first call and
    // stores it.
    EXPECT_EQ(v.len, 0.0f);
    EXPECT_FLOAT_EQ(v.length(), 3.7416575f);
    EXPECT_FLOAT_EQ(v.len, 3.7416575f);
    v.x = 100.0f;  // writing a component without clearing len leaves a stale cache: trusted
    EXPECT_FLOAT_EQ(v.length(), 3.7416575f);
}

TEST(Vec, StoredLengthIsTrustedByLengthAndNormalize) {
    Vec v;
    // The stored length 10 is twice the true length 5, yet length() returns it and normalize
    // divides by it, giving 0.3 and 0.4 instead of 0.6 and 0.8.
    v.set5(3, 4, 0, 1, 10);
    EXPECT_EQ(v.length(), 10.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.3f);
    EXPECT_FLOAT_EQ(v.y, 0.4f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(v.len, 1.0f);
}

TEST(Vec, ZeroVectorLengthRecomputesAndNormalizeGivesNaN) {
    Vec z;
    z.set3(0, 0, 0);
    EXPECT_EQ(z.length(), 0.0f);
    EXPECT_EQ(z.len, 0.0f);
    // Dividing the zero components by the zero length gives 0/0 = NaN in each, and len is still
    // set to 1.
    z.normalize();
    EXPECT_TRUE(std::isnan(z.x) && std::isnan(z.y) && std::isnan(z.z));
    EXPECT_EQ(z.len, 1.0f);
}

TEST(Vec, WRulesOfEachOperation) {
    Vec a;
    a.set4(1, 2, 3, 0.5f);
    Vec b;
    b.set4(4, 5, 6, 0.25f);
    // Primes a's cache so the checks below can tell that add and scale reset len while copy
    // carries it.
    a.length();
    struct Case {
        const char* name;
        Vec result;
        float x, y, z, w;
    } cases[] = {
        {"add", a.add(b), 5, 7, 9, 1},
        {"sub", a.sub(b), -3, -3, -3, 1},
        {"scale keeps w", a.scale(2), 2, 4, 6, 0.5f},
        {"copy", a.copy(), 1, 2, 3, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.x, c.x);
        EXPECT_EQ(c.result.y, c.y);
        EXPECT_EQ(c.result.z, c.z);
        EXPECT_EQ(c.result.w, c.w);
    }
    EXPECT_EQ(a.add(b).len, 0.0f);
    EXPECT_EQ(a.scale(2).len, 0.0f);
    EXPECT_EQ(a.copy().len, a.len);  // the copy carries the cache
    EXPECT_NE(a.len, 0.0f);
}

TEST(Vec, DotIgnoresWAndReturnsDoubleSum) {
    Vec a;
    a.set4(1, 2, 3, 7);
    Vec b;
    b.set4(4, 5, 6, 9);
    EXPECT_EQ(a.dot(b), 32.0);
    // 16777217 is not a float; the double sum keeps it.
    Vec c(4096.0f, 1.0f, 0.0f);
    Vec d(4096.0f, 1.0f, 0.0f);
    // 4096 * 4096 + 1 * 1 = 16777217 = 2^24 + 1, one past the last odd integer a float holds
    // exactly.
    EXPECT_EQ(c.dot(d), 16777217.0);
}

TEST(Vec, ProjectTakesWOfTheTarget) {
    Vec a;
    a.set4(1, 1, 0, 1);
    Vec b;
    b.set4(2, 0, 0, 0);
    // (a.b / b.b) * b = (2 / 4) * (2, 0, 0) = (1, 0, 0), with w copied from b.
    Vec p = a.project(b);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 0.0f);
    EXPECT_EQ(p.len, 0.0f);
    Vec zero;
    zero.set3(0, 0, 0);
    // Projecting onto the zero vector divides 0 by b.b = 0, so every component comes out NaN.
    Vec n = a.project(zero);
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
}

TEST(Vec, CrossIsRightHanded) {
    Vec x(1, 0, 0), y(0, 1, 0);
    Vec z = cross(x, y);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 1.0f);
    EXPECT_EQ(cross(y, x).z, -1.0f);
}

TEST(Matrix4, SetListsColumnsAndTransformReadsRowZeroForUnitX) {
    Matrix4 m;
    // The first four values fill column 0, so a3 lands at row 3, column 0 and a12 at row 0, column
    // 3.
    m.set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(m.at(0, 3), 12.0f);  // a12 is row 0, column 3
    EXPECT_EQ(m.at(3, 0), 3.0f);   // a3 is row 3, column 0
    Vec ux;
    ux.set4(1, 0, 0, 0);
    // The result's component j is the sum of v_i * at(i, j), so the unit x vector picks out row 0:
    // (0, 4, 8, 12).
    Vec r = m.transform(ux);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 4.0f);
    EXPECT_EQ(r.z, 8.0f);
    EXPECT_EQ(r.w, 12.0f);
}

TEST(Matrix4, TransformUsesW) {
    Matrix4 m;
    // Column 3 is (5, 0, 0, 1), so w becomes 1 * 5 + 1 * 1 = 6 while x, y, z pass through the
    // identity part.
    m.set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1);
    Vec p(1, 2, 3);
    p.length();
    Vec r = m.transform(p);
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 3.0f);
    EXPECT_EQ(r.w, 6.0f);
    EXPECT_EQ(r.len, 0.0f);
}

// Multiplies with the naive product written out here: B x A with B on the left.
Matrix4 naive(const Matrix4& left, const Matrix4& right) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Summing in double rounds only once per entry.
            for (int k = 0; k < 4; ++k) s += double(left.at(i, k)) * right.at(k, j);
            r.at(i, j) = float(s);
        }
    return r;
}

TEST(Matrix4, MultiplyPutsTheArgumentOnTheLeft) {
    Matrix4 a, b;
    for (int k = 0; k < 16; ++k) {
        // Small integers keep every product and sum exact in float, so EXPECT_EQ against the
        // double-summed reference is exact.
        a.m[k] = float(k * k % 7) - 2.0f;
        b.m[k] = float((k * 5) % 11) - 4.0f;
    }
    Matrix4 r = a.multiply(b);
    // a.multiply(b) must match B x A, with the argument b as the left factor.
    Matrix4 expected = naive(b, a);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(r.m[k], expected.m[k]) << "entry " << k;
    Matrix4 other = naive(a, b);
    bool differs = false;
    for (int k = 0; k < 16; ++k) differs |= other.m[k] != r.m[k];
    EXPECT_TRUE(differs) << "operands chosen so that the order matters";
}

TEST(Matrix4, TranslateThenRotate) {
    Matrix4 t = Matrix4::identity();
    t.at(3, 0) = 1.0f;  // translate by (1, 0, 0)
    Matrix4 r;          // quarter turn about z: (x, y) -> (-y, x)
    r.set(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    Matrix4 tr = r.multiply(t);  // T x R: translate first
    // With row vectors, p x T x R moves the origin to (1, 0, 0) first, and the quarter turn then
    // takes it to (0, 1, 0).
    Vec p = tr.transform(Vec(0, 0, 0));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.w, 1.0f);
}

TEST(Color, ByteOrderIsBlueGreenRed) {
    Color white;
    EXPECT_EQ(white, Color(255, 255, 255));
    Color c;
    c.red = 200;
    c.green = 100;
    c.blue = 50;
    // The static_assert below rules out padding, so bytes 0 to 2 are the whole object.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
    static_assert(sizeof(Color) == 3, "a colour is three bytes");
    EXPECT_EQ(bytes[0], 50);
    EXPECT_EQ(bytes[1], 100);
    EXPECT_EQ(bytes[2], 200);
}

}  // namespace
