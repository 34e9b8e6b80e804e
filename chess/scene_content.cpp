// Every global of the static content is defined here, in build order: C++ constructs the
// globals of one file in order of definition and destroys them in reverse, which gives both
// the start-up order and the clean-up order at exit.
#include "chess/scene_content.h"

#include <new>

namespace {

// Where each officer starts, in the order of building: white b1, g1, c1, f1, a1, h1, d1, e1,
// then dark b8, g8, c8, f8, a8, h8, d8, e8. Constant data, ready before any global is built.
struct Start {
    float x;
    float y;
};
const int officerCount = 16;
const Start officerStarts[officerCount] = {
    {-14.0f, 10.0f}, {-14.0f, -10.0f}, {-14.0f, 6.0f}, {-14.0f, -6.0f},
    {-14.0f, 14.0f}, {-14.0f, -14.0f}, {-14.0f, 2.0f}, {-14.0f, -2.0f},
    {14.0f, 10.0f},  {14.0f, -10.0f},  {14.0f, 6.0f},  {14.0f, -6.0f},
    {14.0f, 14.0f},  {14.0f, -14.0f},  {14.0f, 2.0f},  {14.0f, -2.0f},
};
// A tenth below the board's top face (z = 0.2): the feet sink slightly into the squares.
// Meant so; every picture has the pieces there.
const float officerHeight = 0.1f;

// A point (w 1, len 0) at the start square of officer k.
Vec startOf(int k) {
    Vec p;
    p.set3(officerStarts[k].x, officerStarts[k].y, officerHeight);
    return p;
}

}  // namespace

// The woods are read here, before main: they must sit in the working directory at start-up.
TextureMaterial woodTexture1("wood01.bmp", 0.8f, 0.8f, 0.1f);
TextureMaterial woodTexture2("wood02.bmp", 0.8f, 0.8f, 0.1f);
// Colours in the byte order of Color: blue, green, red.
ColorMaterial whitePieceMaterial(240, 230, 230, 1.0f, 0.8f, 0.2f);
ColorMaterial darkPieceMaterial(80, 60, 60, 1.0f, 0.8f, 0.3f);
// Before the first model, which copies them.
Vec axisX(1.0f, 0.0f, 0.0f);
Vec axisY(0.0f, 1.0f, 0.0f);
Vec axisZ(0.0f, 0.0f, 1.0f);
std::vector<SceneObject*> pawnModels;

// The officers, white first, each with its material and a copy of the axes.
KnightModel* const knightB1 =
    new (std::nothrow) KnightModel(startOf(0), axisX, axisY, axisZ, &whitePieceMaterial);
KnightModel* const knightG1 =
    new (std::nothrow) KnightModel(startOf(1), axisX, axisY, axisZ, &whitePieceMaterial);
BishopModel* const bishopC1 =
    new (std::nothrow) BishopModel(startOf(2), axisX, axisY, axisZ, &whitePieceMaterial);
BishopModel* const bishopF1 =
    new (std::nothrow) BishopModel(startOf(3), axisX, axisY, axisZ, &whitePieceMaterial);
RookModel* const rookA1 =
    new (std::nothrow) RookModel(startOf(4), axisX, axisY, axisZ, &whitePieceMaterial);
RookModel* const rookH1 =
    new (std::nothrow) RookModel(startOf(5), axisX, axisY, axisZ, &whitePieceMaterial);
QueenModel* const queenD1 =
    new (std::nothrow) QueenModel(startOf(6), axisX, axisY, axisZ, &whitePieceMaterial);
KingModel* const kingE1 =
    new (std::nothrow) KingModel(startOf(7), axisX, axisY, axisZ, &whitePieceMaterial);
KnightModel* const knightB8 =
    new (std::nothrow) KnightModel(startOf(8), axisX, axisY, axisZ, &darkPieceMaterial);
KnightModel* const knightG8 =
    new (std::nothrow) KnightModel(startOf(9), axisX, axisY, axisZ, &darkPieceMaterial);
BishopModel* const bishopC8 =
    new (std::nothrow) BishopModel(startOf(10), axisX, axisY, axisZ, &darkPieceMaterial);
BishopModel* const bishopF8 =
    new (std::nothrow) BishopModel(startOf(11), axisX, axisY, axisZ, &darkPieceMaterial);
RookModel* const rookA8 =
    new (std::nothrow) RookModel(startOf(12), axisX, axisY, axisZ, &darkPieceMaterial);
RookModel* const rookH8 =
    new (std::nothrow) RookModel(startOf(13), axisX, axisY, axisZ, &darkPieceMaterial);
QueenModel* const queenD8 =
    new (std::nothrow) QueenModel(startOf(14), axisX, axisY, axisZ, &darkPieceMaterial);
KingModel* const kingE8 =
    new (std::nothrow) KingModel(startOf(15), axisX, axisY, axisZ, &darkPieceMaterial);

namespace {

// The officers in building order, for the reset and the release.
PieceModel* const officers[officerCount] = {
    knightB1, knightG1, bishopC1, bishopF1, rookA1, rookH1, queenD1, kingE1,
    knightB8, knightG8, bishopC8, bishopF8, rookA8, rookH8, queenD8, kingE8,
};

// Every descendant of every officer as built, depth first, parents before their children.
// Moving a group adds the same displacement to each part, and the rounding of those sums
// makes the parts drift away from their places over many moves; the reset puts them back
// from here. No model has more than 16 descendants.
const int maxParts = 16;
Vec builtPositions[officerCount][maxParts];

// Visits the descendants of group depth first; returns the next free slot.
template <class Visit>
int forEachPart(Group* group, int slot, Visit visit) {
    for (SceneObject* part : group->children) {
        if (slot >= maxParts) return slot;
        visit(part, slot++);
        if (Group* inner = dynamic_cast<Group*>(part)) slot = forEachPart(inner, slot, visit);
    }
    return slot;
}

// Records the built part positions once the officers exist; at exit (it is destroyed after
// the board and before the pawn list) deletes the officers, the last one first.
struct OfficerKeeper {
    OfficerKeeper() {
        for (int k = 0; k < officerCount; ++k) {
            if (officers[k] == nullptr) continue;
            forEachPart(officers[k], 0, [k](SceneObject* part, int slot) {
                builtPositions[k][slot] = part->position;
            });
        }
    }
    ~OfficerKeeper() {
        for (int k = officerCount - 1; k >= 0; --k) delete officers[k];
    }
    OfficerKeeper(const OfficerKeeper&) = delete;
    OfficerKeeper& operator=(const OfficerKeeper&) = delete;
};
OfficerKeeper officerKeeper;

}  // namespace

// Both woods exist by now.
ChessBoard chessBoard(Vec(0.0f, 0.0f, 0.0f), Vec(1.0f, 0.0f, 0.0f), Vec(0.0f, 1.0f, 0.0f),
                      Vec(0.0f, 0.0f, 1.0f), 2.0f, 2.0f, 0.2f, &woodTexture1, &woodTexture2);
std::vector<std::string> moveList;
Color backgroundColor(0, 0, 0);
Light ambientLight(Vec(0.0f, 0.0f, 0.0f), 0.3f, 0.3f, 0.3f);
// Last: it copies the background and the ambient light as they are now.
Scene chessScene(backgroundColor, ambientLight);

void resetOfficers() {
    for (int k = 0; k < officerCount; ++k) {
        PieceModel* officer = officers[k];
        if (officer == nullptr) continue;
        officer->Group::setPosition(startOf(k));
        // Then each part exactly where it was built. A group's own position alone, since its
        // children follow in the walk; the matrices of a surface of revolution follow its
        // position only through updateMatrix.
        forEachPart(officer, 0, [k](SceneObject* part, int slot) {
            if (dynamic_cast<Group*>(part) != nullptr) {
                part->SceneObject::setPosition(builtPositions[k][slot]);
            } else {
                part->setPosition(builtPositions[k][slot]);
                part->updateMatrix();
            }
        });
    }
}
