#include "chess/piece_controller.h"

#include <cmath>

#include "chess/scene_content.h"
#include "chess/squares.h"

extern const float framesPerSecond = 48.0f;

void PieceController::update() {
    // First frame: enter the scene, nothing else.
    if (firstFrame) {
        firstFrame = false;
        if (model) chessScene.addObject(model);
        return;
    }

    // A captured piece rises 8 units per second for the rest of the game, then still takes
    // its idle step below (no move ever names "sky", so that step finds nothing).
    if (captured && model) {
        model->translate(0.0f, 0.0f, static_cast<float>(8.0 / framesPerSecond));
    }

    if (!model) return;

    if (moving) {
        if (startDelay > 0) {
            --startDelay;
            return;
        }
        if (frames > 0) {
            if (jumper) {
                // The jump parabola: after k travel frames the piece stands
                // 32 k (frames - k) / frames^2 above its start, 0 at both ends.
                const double u = frames * 0.5 - counter;
                const double v = frames * 0.5 - (counter + 1);
                dz = static_cast<float>((u * u - v * v) /
                                        (static_cast<double>(frames * frames) * 0.03125));
            }
            model->translate(dx, dy, dz);
            ++counter;
        }
        // A move between two squares with one centre has no travel frames: it arrives on
        // its first travel step without moving.
        if (counter == frames) {
            moving = false;
            square = target;
            if (next) next->set("NEXTMOVE", "Yes");
        }
        return;
    }

    // Idle: take the posted move, or be captured by it.
    if (!current || !next) return;
    const std::string from = current->get("FROM");
    target = current->get("TO");
    if (from == square) {
        float fx, fy, fz, tx, ty, tz;
        squarePosition(from, &fx, &fy, &fz);
        squarePosition(target, &tx, &ty, &tz);
        const double ex = static_cast<double>(tx) - fx;
        const double ey = static_cast<double>(ty) - fy;
        // Only the horizontal distance counts.
        frames = static_cast<int>(framesPerSecond * std::sqrt(ex * ex + ey * ey) / speed);
        counter = 0;
        if (frames > 0) {
            const float f = static_cast<float>(frames);
            dx = static_cast<float>(ex / f);
            dy = static_cast<float>(ey / f);
            dz = static_cast<float>((static_cast<double>(tz) - fz) / f);
        } else {
            dx = dy = dz = 0.0f;
        }
        next->set("FROM", "");
        next->set("TO", "");
        moving = true;
        startDelay = static_cast<int>(framesPerSecond) / 2;
    } else if (target == square) {
        captured = true;
        square = "sky";
    }
}

namespace {

// The pawns come from pawnModels: for the k-th file counted from h, element 2k is the dark
// rank-7 pawn and element 2k + 1 the white rank-2 pawn. A list that is too short (no pawns
// made) leaves the controller without a model.
SceneObject* pawnModel(std::size_t index) {
    return index < pawnModels.size() ? pawnModels[index] : nullptr;
}

}  // namespace

#define QUARNEL_DEFINE_PIECE_CONTROLLER(Name, startSquare, pieceModel, jumps) \
    Name::Name() {                                                            \
        model = pieceModel;                                                   \
        square = startSquare;                                                 \
        jumper = jumps;                                                       \
    }                                                                         \
    void Name::update() {                                                     \
        PieceController::update();                                            \
    }

QUARNEL_DEFINE_PIECE_CONTROLLER(PawnH2Controller, "h2", pawnModel(1), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnG2Controller, "g2", pawnModel(3), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnF2Controller, "f2", pawnModel(5), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnE2Controller, "e2", pawnModel(7), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnD2Controller, "d2", pawnModel(9), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnC2Controller, "c2", pawnModel(11), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnB2Controller, "b2", pawnModel(13), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnA2Controller, "a2", pawnModel(15), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnH7Controller, "h7", pawnModel(0), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnG7Controller, "g7", pawnModel(2), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnF7Controller, "f7", pawnModel(4), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnE7Controller, "e7", pawnModel(6), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnD7Controller, "d7", pawnModel(8), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnC7Controller, "c7", pawnModel(10), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnB7Controller, "b7", pawnModel(12), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(PawnA7Controller, "a7", pawnModel(14), false)
QUARNEL_DEFINE_PIECE_CONTROLLER(KnightB1Controller, "b1", knightB1, true)
QUARNEL_DEFINE_PIECE_CONTROLLER(KnightG1Controller, "g1", knightG1, true)
QUARNEL_DEFINE_PIECE_CONTROLLER(KnightB8Controller, "b8", knightB8, true)
QUARNEL_DEFINE_PIECE_CONTROLLER(KnightG8Controller, "g8", knightG8, true)
QUARNEL_DEFINE_PIECE_CONTROLLER(BishopC1Controller, "c1", bishopC1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(BishopF1Controller, "f1", bishopF1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(BishopC8Controller, "c8", bishopC8, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(BishopF8Controller, "f8", bishopF8, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(RookA1Controller, "a1", rookA1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(RookH1Controller, "h1", rookH1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(RookA8Controller, "a8", rookA8, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(RookH8Controller, "h8", rookH8, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(QueenD1Controller, "d1", queenD1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(QueenD8Controller, "d8", queenD8, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(KingE1Controller, "e1", kingE1, false)
QUARNEL_DEFINE_PIECE_CONTROLLER(KingE8Controller, "e8", kingE8, false)

#undef QUARNEL_DEFINE_PIECE_CONTROLLER
