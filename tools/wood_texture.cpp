// Writes the board's two wood textures, "wood01.bmp" (the darker wood) and "wood02.bmp"
// (the lighter), into the folder given as the only argument (default: the current one).
//
// The pattern is a plank sawn along a log: the growth rings are cylinders around an axis that
// runs along the picture's x direction below the plank's face and slowly nears it, so the
// face cuts the rings in long bands that close into arches. Smooth noise bends the rings, narrow
// dark streaks along the grain stand for the pores, and a slow variation tints the whole board.
// Only +, -, *, /, floor and sqrt are used, so the same build writes the same bytes anywhere.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/imaging/im.h"

namespace {

constexpr int kSize = 256;

// A 32-bit integer hash of a lattice point, spread to [0, 1).
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xffffffu) / 16777216.0;
}

double fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Smooth value noise in [0, 1).
double noise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double a = lattice(ix, iy, seed);
    const double b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed);
    const double d = lattice(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Four octaves of noise, centred on 0 (about -0.5 ... 0.5).
double fractal(double x, double y, uint32_t seed) {
    double sum = 0.0;
    double amplitude = 0.5;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * (noise(x, y, seed + static_cast<uint32_t>(octave) * 101u) - 0.5);
        x *= 2.0;
        y *= 2.0;
        amplitude *= 0.5;
    }
    return sum * 1.9;
}

double smoothstep(double e0, double e1, double x) {
    double t = (x - e0) / (e1 - e0);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return t * t * (3.0 - 2.0 * t);
}

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t toByte(double v) {
    const double c = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
    return static_cast<uint8_t>(c + 0.5);
}

struct Wood {
    const char* fileName;
    uint32_t seed;
    Colour earlywood;   // the light part of each year
    Colour latewood;    // the dark band where a year ends
    Colour pore;        // the streaks along the grain
    double axisAcross;  // where the log's axis lies across the plank (0 ... 1 is the picture)
    double axisTilt;    // how far the axis drifts across over the plank's length
    double depthStart;  // how far below the face the axis runs at the left edge ...
    double depthEnd;    // ... and at the right edge: where it comes close, rings form arches
    double ringsPerUnit;
};

// Three planes of kSize x kSize bytes, row 0 the bottom row.
void paint(const Wood& wood, std::vector<unsigned char>& red, std::vector<unsigned char>& green,
           std::vector<unsigned char>& blue) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double u = (x + 0.5) / kSize;  // along the grain
            const double v = (y + 0.5) / kSize;  // across the grain

            // distance from the log's axis, bent by slow noise
            const double across = v - (wood.axisAcross + wood.axisTilt * u) +
                                  0.045 * fractal(u * 1.5, v * 2.5, wood.seed);
            const double depth = wood.depthStart + (wood.depthEnd - wood.depthStart) * u;
            double radius = std::sqrt(across * across + depth * depth);
            // years of uneven growth: the spacing of the rings drifts with the radius
            radius += 0.035 * fractal(radius * 3.0, 0.25, wood.seed + 3u);
            radius += 0.010 * fractal(u * 4.0, v * 9.0, wood.seed + 7u);

            // growth rings: light earlywood darkening into a narrow latewood band
            const double phase = radius * wood.ringsPerUnit;
            const double year = phase - std::floor(phase);
            const double ringWidth =
                0.7 + 0.6 * lattice(static_cast<int>(std::floor(phase)), 3, wood.seed + 13u);
            const double ringDark =
                0.65 + 0.35 * lattice(static_cast<int>(std::floor(phase)), 5, wood.seed + 17u);
            double late = smoothstep(1.0 - 0.42 * ringWidth, 0.985, year);
            late = late * late * ringDark;

            Colour c = mix(wood.earlywood, wood.latewood, late);

            // pores: fine dark streaks, long along the grain and thin across it
            const double streak = 0.6 * noise(u * 4.0, v * 110.0, wood.seed + 29u) +
                                  0.4 * noise(u * 9.0, v * 260.0, wood.seed + 31u);
            const double pores = smoothstep(0.55, 0.8, streak) * (0.45 + 0.55 * late);
            c = mix(c, wood.pore, 0.6 * pores);

            // slow variation of tone across the board
            const double tone = 1.0 + 0.10 * fractal(u * 0.8, v * 1.6, wood.seed + 41u);
            const double warmth = 6.0 * fractal(u * 1.2, v * 0.9, wood.seed + 53u);
            const size_t i = static_cast<size_t>(x + y * kSize);
            red[i] = toByte(c.r * tone + warmth);
            green[i] = toByte(c.g * tone);
            blue[i] = toByte(c.b * tone - warmth);
        }
    }
}

const Wood kWoods[] = {
    // A dark wood with strong rings, for the squares of a1's colour.
    {"wood01.bmp",
     0x51a7u,
     {128, 78, 44},
     {66, 35, 18},
     {58, 31, 16},
     0.42,
     0.12,
     0.34,
     0.07,
     15.0},
    // A pale wood with soft rings, for the other squares.
    {"wood02.bmp",
     0x2c3fu,
     {236, 204, 154},
     {200, 150, 94},
     {190, 144, 92},
     0.62,
     -0.10,
     0.09,
     0.30,
     13.0},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [output folder]\n", argv[0]);
        return 2;
    }
    const std::string folder = argc == 2 ? argv[1] : ".";
    std::vector<unsigned char> red(kSize * kSize), green(kSize * kSize), blue(kSize * kSize);
    for (const Wood& wood : kWoods) {
        paint(wood, red, green, blue);
        const std::string path = folder + "/" + wood.fileName;
        const int error =
            imSaveRGB(kSize, kSize, IM_BMP, red.data(), green.data(), blue.data(), path.c_str());
        if (error != IM_ERR_NONE) {
            std::fprintf(stderr, "%s: cannot write %s (error %d)\n", argv[0], path.c_str(), error);
            return 1;
        }
    }
    return 0;
}
