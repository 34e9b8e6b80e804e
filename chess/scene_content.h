// The chess scene's long-lived content. Everything here is built before main, in the order
// of declaration below, and lives until the process ends; at exit the scene, the move list,
// the board, the officers (last first) and the pawn list are released in that order.
// Nothing may use these globals during its own static initialisation in another file.
#ifndef QUARNEL_CHESS_SCENE_CONTENT_H
#define QUARNEL_CHESS_SCENE_CONTENT_H

#include <string>
#include <vector>

#include "chess/chess_board.h"
#include "chess/piece_models.h"
#include "engine/color.h"
#include "engine/light.h"
#include "engine/material.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/vec.h"

// The board's two woods, read from "wood01.bmp" and "wood02.bmp" in the working directory at
// start-up; a file that is missing or unreadable leaves its material not loaded.
extern TextureMaterial woodTexture1;  // covers a1 and the squares of its colour
extern TextureMaterial woodTexture2;  // covers h1 and the squares of its colour
extern ColorMaterial whitePieceMaterial;
extern ColorMaterial darkPieceMaterial;

// The world axes, (1, 0, 0), (0, 1, 0), (0, 0, 1) as points (w 1, len 0): the axes of every
// officer and pawn.
extern Vec axisX;
extern Vec axisY;
extern Vec axisZ;

// The request's sixteen pawns; not owned here (the render driver makes and deletes them).
extern std::vector<SceneObject*> pawnModels;

// The sixteen officers, owned by this content and deleted at exit. Each stands on its start
// square at z = 0.1, white at x = -14, dark at x = 14. A pointer is null only when its model
// could not be allocated at start-up.
extern KnightModel* const knightB1;
extern KnightModel* const knightG1;
extern BishopModel* const bishopC1;
extern BishopModel* const bishopF1;
extern RookModel* const rookA1;
extern RookModel* const rookH1;
extern QueenModel* const queenD1;
extern KingModel* const kingE1;
extern KnightModel* const knightB8;
extern KnightModel* const knightG8;
extern BishopModel* const bishopC8;
extern BishopModel* const bishopF8;
extern RookModel* const rookA8;
extern RookModel* const rookH8;
extern QueenModel* const queenD8;
extern KingModel* const kingE8;

// 64 squares of 4 x 4 x 0.4 centred on x, y in {-14, -10, ..., 14}, top face at z = 0.2.
extern ChessBoard chessBoard;
extern std::vector<std::string> moveList;
extern Color backgroundColor;  // black
extern Light ambientLight;     // 0.3 in each channel
// Starts with the background and ambient light above and empty lists; holds non-owning
// pointers to the objects and lights of the current request.
extern Scene chessScene;

// Puts every officer back on its start square, all of its parts exactly where they were
// built, wherever earlier renders moved or lifted it.
void resetOfficers();

#endif
