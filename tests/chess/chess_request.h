// What one render request builds, made by the tests themselves so that they can replay a
// game and render it with their own stereo camera: the sixteen pawns in pawnModels, the
// officers back on their squares, an empty scene with the two lights, the move list.
#ifndef QUARNEL_TESTS_CHESS_CHESS_REQUEST_H
#define QUARNEL_TESTS_CHESS_CHESS_REQUEST_H

#include <cmath>
#include <vector>

#include "chess/piece_models.h"
#include "chess/scene_content.h"
#include "chess/squares.h"
#include "engine/light.h"
#include "engine/stereo_camera.h"
#include "engine/vec.h"

class ChessRequest {
  public:
    Light firstLight{Vec(-10.0f, 20.0f, 30.0f), 0.8f, 0.8f, 0.8f};
    Light secondLight{Vec(10.0f, -20.0f, 20.0f), 0.8f, 0.8f, 0.8f};

    ChessRequest() {
        // File by file from h to a: the dark rank-7 pawn, then the white rank-2 pawn.
        for (float y = -14.0f; y <= 14.0f; y += 4.0f) {
            pawnModels.push_back(
                new PawnModel(Vec(10.0f, y, 0.1f), axisX, axisY, axisZ, &darkPieceMaterial));
            pawnModels.push_back(
                new PawnModel(Vec(-10.0f, y, 0.1f), axisX, axisY, axisZ, &whitePieceMaterial));
        }
        resetOfficers();
        chessScene.reset();
        buildMoveList(&moveList);
        chessScene.addLight(&firstLight);
        chessScene.addLight(&secondLight);
    }
    ~ChessRequest() {
        chessScene.reset();
        for (SceneObject* pawn : pawnModels) delete pawn;
        pawnModels.clear();
    }
    ChessRequest(const ChessRequest&) = delete;
    ChessRequest& operator=(const ChessRequest&) = delete;
};

// The camera of a request: up (0, 0, 1), field of view 0.5236, focal distance 2.
inline StereoCamera requestCamera(Vec eye, float eyeDistance, Vec lookAt) {
    return StereoCamera(&chessScene, eye, eyeDistance, lookAt, Vec(0.0f, 0.0f, 1.0f), 0.5236f,
                        2.0f);
}

// Puts the camera where the video's frame k looks from: a circle of radius 45 at height 10,
// 6.2832 / 300 radians per frame, looking at -10000 times the eye's x and y at height 0.
inline void orbitCamera(StereoCamera& camera, int frame) {
    const float a = static_cast<float>(frame * 6.2832 / 300.0);
    const Vec eye(static_cast<float>(45.0 * std::cos(static_cast<double>(a))),
                  static_cast<float>(45.0 * std::sin(static_cast<double>(a))), 10.0f);
    camera.setEye(eye);
    camera.setLookAt(
        Vec(static_cast<float>(-10000.0 * eye.x), static_cast<float>(-10000.0 * eye.y), 0.0f));
}

#endif
