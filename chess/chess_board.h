// The chessboard: 64 square boxes in two materials, behind one bounding box that turns away
// the rays that miss the board.
#ifndef QUARNEL_CHESS_CHESS_BOARD_H
#define QUARNEL_CHESS_CHESS_BOARD_H

#include <vector>

#include "engine/box.h"
#include "engine/group.h"
#include "engine/material.h"

class ChessBoard : public Group {
  public:
    // Owned, but not a child: it is tested first and never added to a scene. Null when it
    // could not be allocated; the squares are then tested directly.
    Box* boundingBox = nullptr;

    // Child 8 i + j is the square in column i along x and row j along y, centred at
    // (position.x + (i - 3.5) 2 halfX, position.y + (j - 3.5) 2 halfY, position.z); the offsets
    // go along the world x and y, not along axisX and axisY. Squares with i + j odd take
    // textureA, the others textureB. The materials are not owned. A square that cannot be
    // allocated is left out.
    ChessBoard(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
               float halfX, float halfY, float halfThickness, ColorMaterial* textureA,
               ColorMaterial* textureB);
    // Deletes the bounding box, then the squares.
    ~ChessBoard() override;

    // The nearest square hit, ties to the earlier child. The bounding box's hit is written to
    // the outputs before the squares are tested, so after false they may hold it.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;

  private:
    // The squares as built, to find the few a ray can reach; used only while the children
    // are still exactly these boxes, every frame is the world's and every square stands where
    // it was built.
    std::vector<Box*> squares;
    std::vector<Vec> builtCentres;
    float squareHalfX;
    float squareHalfY;
    bool worldAxes;
    unsigned long long gridCheckedAt = ~0ull;  // sceneMoves when gridOk was worked out
    bool gridOk = false;

    bool gridIntact();
    // The one square that decides what the board reports for a ray that comes down onto the
    // top of the board clearly within that square; null where that cannot be told.
    Box* squareBelow(const Vec& origin, const Vec& dir) const;
    // True when the ray clearly passes the bounding box by: its test would accept no face.
    bool clearlyMissesBox(const Vec& origin, const Vec& dir) const;
};

#endif
