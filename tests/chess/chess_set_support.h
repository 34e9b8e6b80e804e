// Helpers of the chess-set tests: one ray's outputs, and the regression picture of the whole
// set in its start position.
#ifndef QUARNEL_TESTS_CHESS_CHESS_SET_SUPPORT_H
#define QUARNEL_TESTS_CHESS_CHESS_SET_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "chess/piece_models.h"
#include "chess/scene_content.h"
#include "engine/camera.h"
#include "engine/color.h"
#include "engine/light.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/vec.h"

// Everything an intersect call writes, preset to values no hit produces so that a test can
// tell what was written.
struct Hit {
    Vec point{-999.0f, -999.0f, -999.0f};
    Vec normal{-999.0f, -999.0f, -999.0f};
    float t = -999.0f;
    Color color{1, 2, 3};
    float ambient = -1.0f;
    float diffuse = -1.0f;
    float specular = -1.0f;
};

inline bool shoot(SceneObject& object, const Vec& origin, const Vec& dir, Hit* hit) {
    return object.intersect(origin, dir, &hit->point, &hit->normal, &hit->t, &hit->color,
                            &hit->ambient, &hit->diffuse, &hit->specular);
}

// A unit direction (len 1), as the tracer hands directions to the objects.
inline Vec unit(float x, float y, float z) {
    Vec d(x, y, z);
    d.normalize();
    return d;
}

// The set in its start position: the sixteen officers and the board of the static content
// and sixteen pawns made here where the render driver puts them, seen from the default eye
// (-45, -45, 10) towards the origin under the render driver's two lights. Returns the picture
// in output order (red, green, blue; row 0 at the bottom), width x height x 3 bytes.
inline std::vector<unsigned char> renderChessSet(int width, int height) {
    std::vector<PawnModel*> pawns;
    static const float files[] = {-14.0f, -10.0f, -6.0f, -2.0f, 2.0f, 6.0f, 10.0f, 14.0f};
    for (float y : files) {  // file h (y = -14) to file a (y = 14), dark then white
        pawns.push_back(
            new PawnModel(Vec(10.0f, y, 0.1f), axisX, axisY, axisZ, &darkPieceMaterial));
        pawns.push_back(
            new PawnModel(Vec(-10.0f, y, 0.1f), axisX, axisY, axisZ, &whitePieceMaterial));
    }
    Scene scene(backgroundColor, ambientLight);
    for (PawnModel* pawn : pawns) scene.addObject(pawn);
    SceneObject* officers[] = {knightB1, knightG1, bishopC1, bishopF1, rookA1,   rookH1,
                               queenD1,  kingE1,   knightB8, knightG8, bishopC8, bishopF8,
                               rookA8,   rookH8,   queenD8,  kingE8};
    for (SceneObject* officer : officers) scene.addObject(officer);
    scene.addObject(&chessBoard);
    Light first(Vec(-10.0f, 20.0f, 30.0f), 0.8f, 0.8f, 0.8f);
    Light second(Vec(10.0f, -20.0f, 20.0f), 0.8f, 0.8f, 0.8f);
    scene.addLight(&first);
    scene.addLight(&second);

    Camera camera(&scene, Vec(-45.0f, -45.0f, 10.0f), Vec(0.0f, 0.0f, 0.0f), Vec(0.0f, 0.0f, 1.0f),
                  0.5236f, 2.0f);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    camera.render(pixels.data(), width, height);
    // The camera writes colour order (blue first); the picture writers take red first.
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);

    for (PawnModel* pawn : pawns) delete pawn;
    return pixels;
}

// FNV-1a, 64 bits.
inline std::uint64_t checksum(const std::vector<unsigned char>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

#endif
